/*
 * Lets a program without a game draw its interface alone: pools other than FOREGROUND are refused,
 * and that one waits for canRepaint.
 */
#include "framework/app/application_client.h"

#include "framework/graphics/draw/draw_pool.h"
#include "framework/graphics/draw/draw_pool_manager.h"
#include "framework/ui/ui_manager.h"

bool ApplicationDrawEvents::canDraw(DrawPoolType type) const
{
    return type == DrawPoolType::FOREGROUND && g_drawPool.get(type)->canRepaint();
}

void ApplicationDrawEvents::draw(DrawPoolType type)
{
    if (type == DrawPoolType::FOREGROUND)
        g_ui.render(type);
}
