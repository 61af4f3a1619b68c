// Script classes, the handles through which scripts own objects, and the handles' metamethods.

#include "framework/core/logger.h"
#include "framework/script/lua_binder.h"
#include "framework/script/lua_handle.h"
#include "framework/script/lua_internal.h"
#include "framework/script/lua_object_fields.h"
#include "framework/util/flat_map.h"

#include <algorithm>
#include <vector>

using namespace luainternal;

namespace {

struct ScriptClass {
    /// Small and dense, and stable for the life of the process.
    size_t id = 0;
    std::string name;
};

stdext::flat_map<const std::type_info*, ScriptClass> classes;
/// A table of the four metamethods, which all classes share.
int metamethodsSlot = LUA_NOREF;

using luabinder::Handle;

/// A handle pushed for one event is read once; listing it would cost more than that read.
constexpr uint8_t knownAfter = 2;

/// The registry slots of a class's tables.
struct ClassSlots {
    /// The object metatable made at registration, for which the index handler written in script was made.
    int ownMetatable = LUA_NOREF;
    /// The one that objects get: the global className .. "_mt" as the first push of the class found it.
    int metatable = LUA_NOREF;
    int knownHandles = LUA_NOREF;
    /// Whether the class's tables are still those that the index handler written in script reads through.
    int verifier = LUA_NOREF;
    /// The "__index" that the own metatable got. A script may put another in its place.
    int indexHandler = LUA_NOREF;
    /// Since the known handles were last forgotten, which every change that the verifier looks at does.
    bool verified = false;
    /// By event id, one more than the table epoch at which the class's tables were found to lack that field. A new
    /// widget hears a dozen events that nothing handles, and the widgets of a page that are built and laid out in
    /// one go ask the same tables again and again while no script can have changed them.
    std::vector<uint64_t> lacksAt;
};
/// By class id.
std::vector<ClassSlots> slotsByClass;
size_t getterNameCount = 0;

/// The shares of released handles whose objects running member calls still use.
std::vector<LuaObjectPtr> heldShares;

const ScriptClass* findClass(const std::type_info& type)
{
    const auto found = classes.find(&type);
    return found == classes.end() ? nullptr : &found->second;
}

/// The upvalues of the index and the assignment handler.
constexpr int fieldMethodsKey = lua_upvalueindex(1);
constexpr int methodsKey = lua_upvalueindex(2);
constexpr int accessorNames = lua_upvalueindex(3);

/// The frame of those two handlers.
constexpr int selfIndex = 1;
constexpr int keyIndex = 2;
constexpr int valueIndex = 3;

/// Makes the key a text and pushes the object's metatable. Null when the first operand is no handle.
const Handle* beginAccess(lua_State* state)
{
    const Handle* handle = Handle::at(state, selfIndex);
    if (lua_type(state, keyIndex) != LUA_TSTRING) [[unlikely]] {
        lua_settop(state, valueIndex);
        g_lua.pushText(g_lua.textViewAt(keyIndex));
        lua_replace(state, keyIndex);
    }
    return handle && lua_getmetatable(state, selfIndex) != 0 ? handle : nullptr;
}

/// Pushes prefix .. key. The names are remembered, up to a bound because scripts also make up keys; the index
/// handler written in script shares the getters' names, so their table is emptied in place rather than replaced.
void pushAccessorName(lua_State* state, const char* prefix, size_t& count)
{
    lua_pushvalue(state, keyIndex);
    lua_rawget(state, accessorNames);
    if (!lua_isnil(state, -1)) [[likely]]
        return;
    lua_pop(state, 1);

    constexpr size_t maxNames = 8192;
    if (++count > maxNames) {
        for (lua_pushnil(state); lua_next(state, accessorNames) != 0;) {
            lua_pop(state, 1);
            lua_pushvalue(state, -1);
            lua_pushnil(state);
            lua_rawset(state, accessorNames);
        }
        count = 1;
    }
    lua_pushstring(state, prefix);
    lua_pushvalue(state, keyIndex);
    lua_concat(state, 2);
    lua_pushvalue(state, keyIndex);
    lua_pushvalue(state, -2);
    lua_rawset(state, accessorNames);
}

/// With the metatable on top, pushes the field methods and then the key's accessor or nil.
bool pushAccessor(lua_State* state, const char* prefix, size_t& nameCount)
{
    lua_pushvalue(state, fieldMethodsKey);
    lua_rawget(state, -2);
    pushAccessorName(state, prefix, nameCount);
    lua_gettable(state, -2);
    return !lua_isnil(state, -1);
}

/// Lists the handle at the stack index among its class's known handles as its object's address, or, without an
/// address, takes it off.
void setKnownEntry(lua_State* state, const Handle& handle, int index, void* object)
{
    lua_rawgeti(state, LUA_REGISTRYINDEX, slotsByClass[handle.classId].knownHandles);
    lua_pushvalue(state, index);
    if (object)
        lua_pushlightuserdata(state, object);
    else
        lua_pushnil(state);
    lua_rawset(state, -3);
    lua_pop(state, 1);
}

/// Lets the index handler written in script answer for this handle from now on. That handler takes its class's
/// metatable for the operand's, so a handle that a script gave another metatable is left to the native handler.
void makeKnown(lua_State* state, Handle& handle)
{
    ClassSlots& slots = slotsByClass[handle.classId];
    lua_getmetatable(state, selfIndex);
    lua_rawgeti(state, LUA_REGISTRYINDEX, slots.ownMetatable);
    const bool ownMetatable = lua_rawequal(state, -1, -2) != 0;
    lua_pop(state, 2);
    if (!ownMetatable)
        return;
    if (!slots.verified) {
        lua_rawgeti(state, LUA_REGISTRYINDEX, slots.verifier);
        lua_call(state, 0, 1);
        slots.verified = lua_toboolean(state, -1) != 0;
        lua_pop(state, 1);
        if (!slots.verified)
            return;
    }
    dropForgottenFields(state);
    setKnownEntry(state, handle, selfIndex, handle.object.get());
}

/// Takes the handle at the stack index off its class's table of known handles, and counts its lookups afresh.
void makeUnknown(lua_State* state, Handle& handle, int index)
{
    if (handle.lookups == knownAfter)
        setKnownEntry(state, handle, index, nullptr);
    handle.lookups = 0;
}

/// The texts with which surelyLacksField() reads, made once, so that the check itself allocates nothing in the engine
/// and can raise no error: the registry slots of the field's name and of its getter's.
struct FieldTexts {
    int name = LUA_NOREF;
    int getter = LUA_NOREF;
};
/// Event names are few; names beyond the bound are read through a handle.
constexpr size_t maxFieldTexts = 512;
/// By event id; a name whose texts were not made yet has LUA_NOREF in both.
std::vector<FieldTexts> fieldTexts;
size_t fieldTextCount = 0;
/// "__index", "fieldmethods" and "methods".
int indexTextSlot = LUA_NOREF;
int fieldMethodsTextSlot = LUA_NOREF;
int methodsTextSlot = LUA_NOREF;

const FieldTexts* findFieldTexts(std::string_view field, uint32_t event)
{
    if (event < fieldTexts.size() && fieldTexts[event].name != LUA_NOREF)
        return &fieldTexts[event];
    if (fieldTextCount >= maxFieldTexts)
        return nullptr;
    FieldTexts texts;
    const ProtectedOutcome outcome = runProtected(0, [&](lua_State* state) {
        lua_pushlstring(state, field.data(), field.size());
        lua_pushliteral(state, "get_");
        lua_pushvalue(state, -2);
        lua_concat(state, 2);
        texts.getter = luaL_ref(state, LUA_REGISTRYINDEX);
        texts.name = luaL_ref(state, LUA_REGISTRYINDEX);
        return 0;
    });
    if (outcome.error || texts.name == LUA_NOREF)
        return nullptr;
    if (fieldTexts.size() <= event)
        fieldTexts.resize(event + 1);
    ++fieldTextCount;
    return &(fieldTexts[event] = texts);
}

/// Pushes table[key] as an ordinary read gives it, and true, when that read runs no script: every link that it passes
/// is a table whose metatable, if any, has a table or nothing for "__index". Otherwise pushes nothing and gives false.
/// A chain longer than the engine follows is left to the engine, which raises for it. Allocates nothing.
bool pushPlainRead(lua_State* state, int table, int key)
{
    constexpr int longestChain = 100;
    lua_pushvalue(state, table);
    for (int link = 0; link < longestChain && lua_istable(state, -1); ++link) {
        lua_pushvalue(state, key);
        lua_rawget(state, -2);
        if (!lua_isnil(state, -1) || lua_getmetatable(state, -2) == 0) {
            lua_remove(state, -2);
            return true;
        }
        lua_rawgeti(state, LUA_REGISTRYINDEX, indexTextSlot);
        lua_rawget(state, -2);
        if (lua_isnil(state, -1)) {
            lua_pop(state, 2);
            lua_remove(state, -2);
            return true;
        }
        // The next link replaces this one; the nil and the metatable go.
        lua_replace(state, -4);
        lua_pop(state, 2);
    }
    lua_pop(state, 1);
    return false;
}

/// surelyLacksField() with the object's metatable at the index, whose "__index" is known to be the class's own.
bool lacksThroughOwnHandler(lua_State* state, int metatable, const LuaObject& object, const FieldTexts& texts)
{
    // The order of objectIndexHandler(): a getter, the object's own field, the class's method.
    lua_rawgeti(state, LUA_REGISTRYINDEX, fieldMethodsTextSlot);
    lua_rawget(state, metatable);
    lua_rawgeti(state, LUA_REGISTRYINDEX, texts.getter);
    if (!pushPlainRead(state, lua_gettop(state) - 1, lua_gettop(state)) || !lua_isnil(state, -1))
        return false;

    lua_rawgeti(state, LUA_REGISTRYINDEX, texts.name);
    const int key = lua_gettop(state);
    if (const LuaObjectFields* fields = LuaObjectFields::find(object); fields && fields->hasTable()) {
        fields->pushTable();
        lua_pushvalue(state, key);
        lua_rawget(state, -2);
        // A fields table with a metatable may answer through it.
        if (!lua_isnil(state, -1) || lua_getmetatable(state, -2) != 0)
            return false;
    }

    lua_rawgeti(state, LUA_REGISTRYINDEX, methodsTextSlot);
    lua_rawget(state, metatable);
    return pushPlainRead(state, lua_gettop(state), key) && lua_isnil(state, -1);
}

/// A getter comes first, then the object's own field, then the class's method.
int objectIndexHandler(lua_State* state)
{
    auto* handle = const_cast<Handle*>(beginAccess(state));
    if (!handle)
        return 0;
    if (handle->object && handle->lookups < knownAfter && ++handle->lookups == knownAfter)
        makeKnown(state, *handle);

    if (pushAccessor(state, "get_", getterNameCount)) {
        lua_pushvalue(state, selfIndex);
        return g_lua.dispatchCall(1, 1);
    }

    const LuaObjectFields* fields = handle->object ? LuaObjectFields::find(*handle->object) : nullptr;
    if (fields && fields->hasTable()) {
        fields->pushTable();
        lua_pushvalue(state, keyIndex);
        lua_gettable(state, -2);
        if (!lua_isnil(state, -1))
            return 1;
        lua_pop(state, 2);
    }

    constexpr int metatable = -4; // Below the field methods, the missing getter and this key.
    lua_pushvalue(state, methodsKey);
    lua_rawget(state, metatable);
    lua_pushvalue(state, keyIndex);
    lua_gettable(state, -2);
    return 1;
}

int objectNewIndexHandler(lua_State* state)
{
    lua_settop(state, valueIndex);
    const Handle* handle = beginAccess(state);
    const LuaObjectPtr object = handle ? handle->object : nullptr;
    if (!object)
        return 0;
    LuaObjectFields::noteAssignment(*object, g_lua.textViewAt(keyIndex));

    static size_t setterNameCount = 0;
    if (pushAccessor(state, "set_", setterNameCount)) {
        lua_pushvalue(state, selfIndex);
        lua_pushvalue(state, valueIndex);
        return g_lua.dispatchCall(2, 0);
    }

    LuaObjectFields::of(*object).pushOrCreateTable();
    lua_pushvalue(state, keyIndex);
    lua_pushvalue(state, valueIndex);
    lua_settable(state, -3);
    return 0;
}

int objectEqualityHandler(lua_State* state)
{
    const Handle* left = Handle::at(state, 1);
    const Handle* right = Handle::at(state, 2);
    lua_pushboolean(state, left && right && left->object == right->object ? 1 : 0);
    return 1;
}

int objectGarbageHandler(lua_State* state)
{
    const LuaNativeCall call(state);
    Handle* handle = Handle::at(state, 1);
    if (!handle)
        return 0;
    // A finalised handle stays a weak key until the next cycle, and its object's address may be reused.
    makeUnknown(state, *handle, 1);
    luabinder::ObjectInUse::release(handle->object);
    return 0;
}

/// Takes the place of debug.setmetatable, the one way for a script to give a handle another metatable: the handle
/// leaves its class's table of known handles, whatever its new metatable. The arguments are checked as that function
/// checks them, so that its errors name the caller's line and function as they did; then it does the rest.
int setMetatable(lua_State* state)
{
    if (!lua_istable(state, 2) && !lua_isnil(state, 2))
        return luaL_argerror(state, 2, "nil or table expected");
    lua_settop(state, 2);
    if (Handle* handle = Handle::at(state, 1))
        makeUnknown(state, *handle, 1);
    else
        countMetatableChange(state);
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_insert(state, 1);
    lua_call(state, 2, LUA_MULTRET);
    return lua_gettop(state);
}

int getFieldsTable(LuaInterface* lua)
{
    const auto object = lua->readValue<LuaObjectPtr>(1);
    if (const LuaObjectFields* fields = object ? LuaObjectFields::find(*object) : nullptr)
        fields->pushTable();
    else
        lua->pushNil();
    return 1;
}

/// Pushes the native access handler, whose upvalues are the two keys and a table of accessor names.
void pushAccessHandler(lua_State* state, lua_CFunction handler, int names)
{
    lua_pushliteral(state, "fieldmethods");
    lua_pushliteral(state, "methods");
    lua_pushvalue(state, names);
    lua_pushcclosure(state, handler, 3);
}

/// Pushes a new table of known handles for the class, kept in its slot. Its keys are weak: listing a handle must
/// not keep it.
void pushKnownHandles(lua_State* state, size_t classId)
{
    lua_newtable(state);
    LuaRecord().field("__mode", "k");
    lua_setmetatable(state, -2);
    lua_pushvalue(state, -1);
    slotsByClass[classId].knownHandles = luaL_ref(state, LUA_REGISTRYINDEX);
}

/// Pushes the new global table className .. suffix.
void pushClassTable(lua_State* state, const std::string& className, const std::string& baseName, const char* suffix)
{
    LuaRecord().field("__name", className).field("__baseName", baseName);
    lua_pushvalue(state, -1);
    lua_setglobal(state, (className + suffix).c_str());
}

/// Lets lookups in the table on top go on in a global table.
void inheritFrom(lua_State* state, const std::string& global)
{
    lua_newtable(state);
    lua_getglobal(state, global.c_str());
    lua_setfield(state, -2, "__index");
    lua_setmetatable(state, -2);
}

/// Creates the three tables of a class and gives the registry slot of the objects' metatable.
int createClassTables(lua_State* state, size_t classId, const std::string& name, const std::string& baseName)
{
    pushClassTable(state, name, baseName, "_mt");
    const int metatable = lua_gettop(state);

    lua_rawgeti(state, LUA_REGISTRYINDEX, metamethodsSlot);
    for (const char* metamethod : {"__newindex", "__eq", "__gc"}) {
        lua_getfield(state, -1, metamethod);
        lua_setfield(state, metatable, metamethod);
    }
    lua_pop(state, 1);

    for (const auto& [key, suffix] : {std::pair{"methods", ""}, std::pair{"fieldmethods", "_fieldmethods"}}) {
        pushClassTable(state, name, baseName, suffix);
        if (name != baseName)
            inheritFrom(state, baseName + suffix);
        lua_setfield(state, metatable, key);
    }

    pushKnownHandles(state, classId);
    slotsByClass[classId].verifier = pushIndexHandler(state, metatable);
    lua_pushvalue(state, -1);
    slotsByClass[classId].indexHandler = luaL_ref(state, LUA_REGISTRYINDEX);
    lua_setfield(state, metatable, "__index");
    return luaL_ref(state, LUA_REGISTRYINDEX);
}

/// Pushes the metatable that objects of the class get. The first push of the class takes the global
/// className .. "_mt" of that moment and keeps it, so that a script may replace that table before any object of the
/// class exists; later changes of the global reach no object.
void pushClassMetatable(lua_State* state, const ScriptClass& scriptClass)
{
    int& slot = slotsByClass[scriptClass.id].metatable;
    if (slot == LUA_NOREF) {
        // Scripts may have put metamethods on their globals. A nil global is kept too.
        const std::string global = scriptClass.name + "_mt";
        const ProtectedOutcome outcome = runProtected(0, [&global](lua_State* reading) {
            lua_getglobal(reading, global.c_str());
            return 1;
        });
        if (reportDispatch(outcome) == 0)
            lua_pushnil(state);
        slot = luaL_ref(state, LUA_REGISTRYINDEX);
    }
    lua_rawgeti(state, LUA_REGISTRYINDEX, slot);
}

} // namespace

void luainternal::openObjects(lua_State* state)
{
    openFieldsMirror(state);
    for (const auto& [slot, text] :
         {std::pair{&indexTextSlot, "__index"}, std::pair{&fieldMethodsTextSlot, "fieldmethods"},
          std::pair{&methodsTextSlot, "methods"}}) {
        lua_pushstring(state, text);
        *slot = luaL_ref(state, LUA_REGISTRYINDEX);
    }
    fieldTexts.clear();
    fieldTextCount = 0;
    lua_newtable(state);
    getterNameCount = 0;
    pushAccessHandler(state, &native<objectIndexHandler>, lua_gettop(state));
    openIndexHandlers(state);
    lua_newtable(state);
    lua_newtable(state);
    pushAccessHandler(state, &native<objectNewIndexHandler>, lua_gettop(state));
    lua_setfield(state, -3, "__newindex");
    lua_pop(state, 1);
    lua_pushcfunction(state, &objectEqualityHandler);
    lua_setfield(state, -2, "__eq");
    lua_pushcfunction(state, &objectGarbageHandler);
    lua_setfield(state, -2, "__gc");
    metamethodsSlot = luaL_ref(state, LUA_REGISTRYINDEX);

    lua_getglobal(state, "debug");
    lua_getfield(state, -1, "setmetatable");
    lua_pushcclosure(state, &setMetatable, 1);
    lua_setfield(state, -2, "setmetatable");
    lua_pop(state, 1);

    g_lua.bindClass<LuaObject>("LuaObject")
        .method<&LuaObject::getClassName>("getClassName")
        .rawFunction("getFieldsTable", &getFieldsTable);
}

int luainternal::forgetKnownHandles(lua_State* state)
{
    for (ClassSlots& slots : slotsByClass) {
        slots.verified = false;
        if (slots.knownHandles == LUA_NOREF)
            continue;
        lua_rawgeti(state, LUA_REGISTRYINDEX, slots.knownHandles);
        // Clearing a field during the traversal is allowed; the key stays for the next round.
        for (lua_pushnil(state); lua_next(state, -2) != 0;) {
            lua_pop(state, 1);
            if (Handle* handle = Handle::at(state, -1))
                handle->lookups = 0;
            lua_pushvalue(state, -1);
            lua_pushnil(state);
            lua_rawset(state, -4);
        }
        lua_pop(state, 1);
    }
    return 0;
}

bool luainternal::surelyLacksField(lua_State* state, const LuaObject& object, std::string_view field, uint32_t event)
{
    const ScriptClass* scriptClass = findClass(typeid(object));
    if (!scriptClass)
        return false;
    ClassSlots& slots = slotsByClass[scriptClass->id];
    // Before its first push the class has not settled on its objects' metatable.
    if (slots.metatable == LUA_NOREF || slots.indexHandler == LUA_NOREF)
        return false;
    // An object's own fields are read every time; the answer of the class's tables holds while no table changed.
    const LuaObjectFields* fields = LuaObjectFields::find(object);
    const bool ownFields = fields && fields->hasTable();
    if (!ownFields && event < slots.lacksAt.size() && slots.lacksAt[event] == g_lua.getTableEpoch() + 1)
        return true;
    const FieldTexts* texts = findFieldTexts(field, event);
    constexpr int slotsUsed = 12;
    if (!texts || lua_checkstack(state, slotsUsed) == 0)
        return false;

    const int top = lua_gettop(state);
    lua_rawgeti(state, LUA_REGISTRYINDEX, slots.metatable);
    const int metatable = lua_gettop(state);
    bool lacks = false;
    if (lua_istable(state, metatable)) {
        lua_rawgeti(state, LUA_REGISTRYINDEX, indexTextSlot);
        lua_rawget(state, metatable);
        lua_rawgeti(state, LUA_REGISTRYINDEX, slots.indexHandler);
        lacks = lua_rawequal(state, -1, -2) != 0 && lacksThroughOwnHandler(state, metatable, object, *texts);
    }
    lua_settop(state, top);
    // The reads ran no script, so the epoch after them is the one that they saw.
    if (lacks && !ownFields) {
        if (slots.lacksAt.size() <= event)
            slots.lacksAt.resize(event + 1);
        slots.lacksAt[event] = g_lua.getTableEpoch() + 1;
    }
    return lacks;
}

bool luainternal::classLacksField(const LuaObject& object, uint32_t event)
{
    if (const LuaObjectFields* fields = LuaObjectFields::find(object); fields && fields->hasTable())
        return false;
    // The events of a page come in runs for widgets of one class; ids stay, where the map's entries may move.
    static const std::type_info* lastType = nullptr;
    static size_t lastId = 0;
    const std::type_info& type = typeid(object);
    if (&type != lastType) {
        const ScriptClass* scriptClass = findClass(type);
        if (!scriptClass)
            return false;
        lastType = &type;
        lastId = scriptClass->id;
    }
    const ClassSlots& slots = slotsByClass[lastId];
    // The record is made only while the class's objects use the metatable and index handler that it read through.
    return slots.metatable != LUA_NOREF && slots.indexHandler != LUA_NOREF && event < slots.lacksAt.size() &&
           slots.lacksAt[event] == g_lua.getTableEpoch() + 1;
}

bool luainternal::pushesWithoutScripts(lua_State* state, const std::type_info& type)
{
    const ScriptClass* scriptClass = findClass(type);
    if (!scriptClass)
        return false;
    const ClassSlots& slots = slotsByClass[scriptClass->id];
    if (slots.ownMetatable == LUA_NOREF || slots.metatable == LUA_NOREF)
        return false;
    lua_rawgeti(state, LUA_REGISTRYINDEX, slots.metatable);
    const bool table = lua_istable(state, -1);
    lua_pop(state, 1);
    return table;
}

void luainternal::closeObjects()
{
    fieldTexts.clear();
    fieldTextCount = 0;
    slotsByClass.assign(slotsByClass.size(), ClassSlots{});
    closeIndexHandlers();
}

LuaClassBinder LuaInterface::registerClassTables(std::string_view name, const std::type_info& type,
                                                 const std::type_info& base)
{
    g_lua.noteTableChange();
    ScriptClass& scriptClass = classes.try_emplace(&type, ScriptClass{.id = classes.size()}).first->second;
    // Every listed class has its slots, so that they can be read by its id alone.
    if (slotsByClass.size() <= scriptClass.id)
        slotsByClass.resize(scriptClass.id + 1);
    if (slotsByClass[scriptClass.id].ownMetatable == LUA_NOREF) {
        scriptClass.name = name;
        const ScriptClass* baseClass = findClass(base);
        slotsByClass[scriptClass.id].ownMetatable =
            createClassTables(m_state, scriptClass.id, scriptClass.name, baseClass ? baseClass->name : "");
        // Setting and reading the globals may have run their index handlers, which scripts may have written.
        g_lua.noteTableChange();
    }
    return LuaClassBinder(scriptClass.name);
}

void LuaInterface::pushLuaObject(LuaObjectPtr object)
{
    if (!object) {
        pushNil();
        return;
    }
    const LuaObject& target = *object;
    const ScriptClass* scriptClass = findClass(typeid(target));
    // No userdata may take anything but a table as its metatable.
    if (!scriptClass || slotsByClass[scriptClass->id].ownMetatable == LUA_NOREF ||
        (pushClassMetatable(m_state, *scriptClass), !lua_istable(m_state, -1)))
        g_logger.fatal("Metatable for class '{}' not found, did you bind the C++ class?", object->getClassName());

    // The handle takes ownership last, when nothing can fail before its finaliser is in place.
    auto* handle = std::construct_at(static_cast<Handle*>(lua_newuserdata(m_state, sizeof(Handle))));
    lua_insert(m_state, -2);
    lua_setmetatable(m_state, -2);
    handle->classId = static_cast<uint32_t>(scriptClass->id);
    handle->object = std::move(object);
}

std::string LuaObject::getClassName() const
{
    const ScriptClass* scriptClass = findClass(typeid(*this));
    return scriptClass ? scriptClass->name : typeid(*this).name();
}

LuaObjectArgument luabinder::readObject(int index)
{
    if (const Handle* handle = Handle::at(g_lua.state(), index))
        return {.accepted = true, .object = handle->object};
    return {.accepted = lua_isnoneornil(g_lua.state(), index)};
}

bool luabinder::ObjectInUse::isInUse(const LuaObject* object)
{
    return std::find(s_objects.begin(), s_objects.begin() + s_count, object) != s_objects.begin() + s_count;
}

void luabinder::ObjectInUse::release(LuaObjectPtr& share)
{
    static_assert(maxCalls > maxNesting);
    if (!isInUse(share.get())) {
        share.reset();
        return;
    }
    heldShares.push_back(std::move(share));
    s_anyHeld = true;
}

void luabinder::ObjectInUse::dropHeldShares()
{
    // The destructors may run scripts, which may hold shares again.
    std::vector<LuaObjectPtr> free;
    std::erase_if(heldShares, [&](LuaObjectPtr& share) {
        if (isInUse(share.get()))
            return false;
        free.push_back(std::move(share));
        return true;
    });
    s_anyHeld = !heldShares.empty();
    free.clear();
}

void* luabinder::Downcast::firstSelf(LuaObject*& object)
{
    const Handle* handle = Handle::at(g_lua.state(), selfIndex);
    if (handle && handle->object) [[likely]] {
        if (handle->classId >= m_offsetByClass.size())
            m_offsetByClass.resize(handle->classId + 1, unknown);
        std::ptrdiff_t& offset = m_offsetByClass[handle->classId];
        auto* address = reinterpret_cast<char*>(handle->object.get());
        if (offset == unknown) {
            const auto* part = static_cast<char*>(m_cast(handle->object.get()));
            offset = part ? part - address : unrelated;
        }
        if (offset != unrelated) {
            object = handle->object.get();
            return address + offset;
        }
    } else if (!handle && !lua_isnoneornil(g_lua.state(), selfIndex)) {
        throwBadCast(selfIndex, m_name);
    }
    g_logger.warning("Lua warning: member function call skipped because the passed object is nil");
    return nullptr;
}
