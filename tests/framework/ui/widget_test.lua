local function ids(widgets)
  local names = {}
  for i, widget in ipairs(widgets) do names[i] = widget:getId() end
  return table.concat(names, " ")
end

-- Widgets outside the tree live until they are destroyed, so every one made here is destroyed at the end.
made = {}

local function make(id, parent)
  local widget = UIWidget.create()
  table.insert(made, widget)
  widget:setId(id)
  if parent then parent:addChild(widget) end
  return widget
end

-- A parent with one child for each letter.
local function family(letters)
  local parent = make("parent")
  for id in letters:gmatch(".") do make(id, parent) end
  return parent
end

local function expectChildren(parent, expected)
  expectEqual(ids(parent:getChildren()), expected)
  for index, child in ipairs(parent:getChildren()) do
    expectEqual(child:getChildIndex(), index)
    assert(child:getParent() == parent)
  end
end

local function focused(parent)
  return parent:getFocusedChild() and parent:getFocusedChild():getId() or "nobody"
end

local function rect(x, y, width, height) return { x = x, y = y, width = width, height = height } end

test("an index counts from 1, or back from the end", function()
  for index, expected in pairs({ [0] = "a b c x", [1] = "x a b c", [-1] = "a b x c", [100] = "a b c x", [-100] = "x a b c" }) do
    local parent = family("abc")
    parent:insertChild(index, make("x"))
    expectChildren(parent, expected)
  end
  for index, expected in pairs({ [0] = "a b c", [1] = "b c", [-1] = "a b", [4] = "a b c" }) do
    local parent = family("abc")
    parent:removeChildByIndex(index)
    expectChildren(parent, expected)
  end
end)

test("every change of order renumbers the children", function()
  local parent = family("abcd")
  parent.a:raise()
  expectChildren(parent, "b c d a")
  parent.d:lower()
  expectChildren(parent, "d b c a")
  parent:moveChildToIndex(parent.a, 2)
  expectChildren(parent, "d a b c")
  parent:reorderChildren({ parent.c, parent.b, parent.a, parent.d })
  expectChildren(parent, "c b a d")
end)

test("a child that comes from another parent gets its new index", function()
  local from, to = family("ab"), family("xy")
  to:addChild(from.a)
  to:insertChild(1, from.b)
  expectChildren(from, "")
  expectChildren(to, "b x y a")
  assert(to.a and not to.b, "only addChild sets the script field")
  assert(not from.a and not from:getChildById("a"))
end)

test("a child that leaves takes only its own name with it", function()
  for _, leave in ipairs({ UIWidget.destroy, function(w) w:setParent(nil) end, function(w) w:setId("other") end }) do
    local parent = family("a")
    local first, namesake = parent.a, make("a", parent)
    parent.a = "mine"
    leave(first)
    assert(parent:getChildById("a") == namesake)
    expectEqual(parent.a, "mine")
  end
  local parent = family("ab")
  parent.a = "mine"
  parent:destroyChildren()
  expectEqual({ parent.a, parent.b }, { "mine" })
end)

test("destroying tells children before parents", function()
  local parent, order = family("ab"), {}
  local leaf = make("leaf", parent.a)
  for _, widget in ipairs({ parent, parent.a, parent.b, leaf }) do
    widget.onDestroy = function(self) order[#order + 1] = self end
  end
  parent:destroy()
  expectEqual(ids(order), "leaf a b parent")
  assert(leaf:isDestroyed() and not leaf:getParent() and not leaf.onDestroy)
end)

test("the focus passes over children that cannot take it", function()
  local parent = family("abcde")
  parent.b:disable()
  parent.c:hide()
  parent.d:setFocusable(false)
  local steps = {
    { "focusNextChild", false, "a" }, { "focusNextChild", false, "e" }, { "focusNextChild", false, "e" },
    { "focusNextChild", true, "a" }, { "focusPreviousChild", false, "a" }, { "focusPreviousChild", true, "e" },
  }
  for _, step in ipairs(steps) do
    parent[step[1]](parent, 1, step[2])
    expectEqual(focused(parent), step[3])
  end
end)

test("hiding hands the focus back, and removing hands it to the last child", function()
  local parent = family("abcd")
  parent.c:focus()
  parent.c:hide()
  expectEqual(focused(parent), "b")
  parent.b:destroy()
  expectEqual(focused(parent), "d")
  parent:setAutoFocusPolicy(0)
  parent.d:destroy()
  expectEqual(focused(parent), "nobody")
end)

test("locks form a stack, and the end of the last one enables everybody", function()
  local parent = family("abc")
  local function disabled() return ids(parent:recursiveGetChildrenByState(16)) end
  parent.c:disable()
  parent.a:lock()
  parent.b:lock()
  expectEqual({ disabled(), focused(parent) }, { "c a", "b" })
  parent.b:unlock()
  expectEqual({ disabled(), focused(parent) }, { "c b", "a" })
  parent.a:destroy()
  expectEqual(disabled(), "")
end)

test("states follow the ancestors and the place among the siblings", function()
  local parent = family("abc")
  local leaf = make("leaf", parent.a)
  root:addChild(parent)
  parent:focus()
  parent.a:focus()
  leaf:focus()
  assert(leaf:isActive())
  parent:disable()
  assert(leaf:isDisabled() and leaf:isExplicitlyEnabled() and not leaf:isActive())
  parent:enable()
  parent:hide()
  assert(leaf:isActive() and leaf:isHidden() and leaf:isExplicitlyVisible())

  local function place(w) return { w:isFirst(), w:isMiddle(), w:isLast(), w:isAlternate() } end
  expectEqual(place(leaf), { true, false, true, true })
  expectEqual(place(parent.b), { false, true, false, false })
  parent.a:raise()
  settle()
  expectEqual(place(parent.b), { true, false, false, true })
  expectEqual(place(parent.a), { false, false, true, true })
end)

test("searches find the topmost widget, and lists put descendants first", function()
  local parent = family("ab")
  local leaf, point = make("leaf", parent.a), { x = 15, y = 15 }
  parent:setRect(rect(0, 0, 100, 100))
  parent.a:setRect(rect(0, 0, 10, 10))
  leaf:setRect(rect(10, 10, 10, 10))
  parent.b:setRect(rect(10, 10, 20, 20))
  parent.b:setPhantom(true)

  expectEqual(ids(parent:recursiveGetChildren()), "leaf a b")
  expectEqual(ids(parent:recursiveGetChildrenByStyleName("")), "a leaf b")
  expectEqual(ids(parent:recursiveGetChildrenByPos(point)), "b leaf")
  assert(parent:recursiveGetChildByPos(point, true) == parent.b)
  assert(parent:recursiveGetChildByPos(point, false) == leaf)
  parent.a:setClipping(true)
  assert(not parent:recursiveGetChildByPos(point, false))
  parent.a:setMargin(6)
  expectEqual(ids(parent:recursiveGetChildrenByMarginPos(point)), "b a")
  assert(parent:getNearestChild({ x = 9, y = 9 }) == parent.a)
  assert(leaf:backwardsGetWidgetById("b") == parent.b and parent:recursiveGetChildById("leaf") == leaf)
  assert(not parent:getChildAfter(leaf) and not parent:getChildBefore(nil) and not parent.a:getPrevWidget())
  expectEqual(parent:getChildrenRect(), rect(-6, -6, 100, 100))
  parent:setPadding(16)
  assert(not parent:getChildByPos(point))
end)

test("size limits apply at once, and the maximum wins", function()
  local widget = make("w")
  widget:resize(-5, 50)
  expectEqual(widget:getWidth(), -5)
  widget:setMaxHeight(40)
  expectEqual(widget:getSize(), { width = 0, height = 40 })
  widget:setMinWidth(100)
  expectEqual(widget:getWidth(), 100)
  widget:setMaxWidth(50)
  expectEqual(widget:getWidth(), 50)
end)

test("a width is a CSS length", function()
  for text, expected in pairs({ [20] = 20, [" 12.5PX "] = 13, ["-3.5"] = -4, ["3em"] = 3, abc = 0, ["50%"] = 7, auto = 7 }) do
    local widget = make("w")
    widget:resize(7, 7)
    widget:setWidth(text)
    expectEqual(widget:getWidth(), expected)
  end
end)

test("a condition brings the display back, however often it was false", function()
  local widget = make("w")
  widget:setDisplay(4)
  widget:setConditionIf(false)
  widget:setConditionIf(false)
  assert(not widget:isEffectivelyVisible())
  widget:setConditionIf(true)
  expectEqual({ widget:getDisplay(), widget:isVisible() }, { 4, true })
end)

test("an overflow of scroll gets one bar beside the widget", function()
  local list = load([[
    VerticalScrollBar < UIWidget
      width: 5
      @setStep: function(self, step) self.step = step end
    UIWidget
      rect: 0 0 100 100
      UIWidget
        id: list
        rect: 10 10 50 60
        @setVerticalScrollBar: function(self, bar) self.bar = bar end
      UIWidget
  ]]).list
  list:setOverflow("SCROLL")
  list:setOverflow("scroll")
  assert(list:isClipping() and list:getNextWidget() == list.bar)
  expectEqual({ list:getParent():getChildCount(), list.bar.step, list.bar:getRect() }, { 3, 48, rect(55, 10, 5, 60) })
end)

test("a text keeps what follows a zero byte", function()
  local label = make("label")
  label:setText("a\0b")
  expectEqual(label:getText(), "a\0b")
  label:setColoredText("{c\0d, red}")
  expectEqual(label:getText(), "c\0d")
end)
