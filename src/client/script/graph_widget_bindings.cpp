#include "client/script/client_bindings.h"

#include "client/ui/graph_widget.h"
#include "framework/script/lua_binder.h"

void bindGraphWidget(LuaInterface& lua)
{
    lua.bindClass<UIGraph, UIWidget>("UIGraph")
        .constructor<UIGraph>()
        .method("clear", &UIGraph::clear)
        .method("createGraph", &UIGraph::createGraph)
        .method("getGraphsCount", &UIGraph::getGraphsCount)
        .method("addValue", &UIGraph::addValue)
        .method("setCapacity", &UIGraph::setCapacity)
        .method("setTitle", &UIGraph::setTitle)
        .method("setShowLabels", &UIGraph::setShowLabels)
        .method("setShowInfo", &UIGraph::setShowInfo)
        .method("setLineWidth", &UIGraph::setLineWidth)
        .method("setLineColor", &UIGraph::setLineColor)
        .method("setInfoText", &UIGraph::setInfoText)
        .method("setInfoLineColor", &UIGraph::setInfoLineColor)
        .method("setTextBackground", &UIGraph::setTextBackground)
        .method("setGraphVisible", &UIGraph::setGraphVisible);
}
