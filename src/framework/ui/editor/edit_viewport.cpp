#include "framework/ui/editor/edit_viewport.h"

#include "framework/ui/text/widget_text.h"

#include <algorithm>

namespace {

int scrollTo(int first, int last, int offset, int length)
{
    if (first < offset)
        return std::max(first, 0);
    return stdext::saturate_cast<int>(std::max<int64_t>(offset, int64_t{last} - length + 1));
}

} // namespace

void EditViewport::fit(const Rect& newArea, Size box, Fw::AlignmentFlag align)
{
    area = newArea;
    visibleSize = area.size();
    totalSize = box.expandedTo(visibleSize);
    if (box.width() <= area.width())
        offset.x = 0;
    if (box.height() <= area.height())
        offset.y = 0;

    shift = getAlignmentShift(visibleSize - box, align);
    // A line that is too long is placed by scrolling alone; shifted as well, it would leave the area.
    shift.x = std::max(shift.x, 0);
}

void EditViewport::reveal(const Rect& cursor, Size window)
{
    offset = {scrollTo(cursor.left(), cursor.right(), offset.x, window.width()),
              scrollTo(cursor.top(), cursor.bottom(), offset.y, window.height())};
}
