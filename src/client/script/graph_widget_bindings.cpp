/*
 * Makes the graph widget available to scripts, which create graphs in it, add values and set its
 * look.
 */
#include "client/script/client_bindings.h"

#include "client/ui/graph_widget.h"
#include "framework/script/lua_binder.h"

void bindGraphWidget(LuaInterface& lua)
{
    // Only getGraphsCount reads anything back. Values, titles, colours and visibility can be set
    // but not queried here, so a script that needs them again has to keep them.
    lua.bindClass<UIGraph, UIWidget>("UIGraph")
        .constructor<UIGraph>()
        .method<&UIGraph::clear>("clear")
        .method<&UIGraph::createGraph>("createGraph")
        .method<&UIGraph::getGraphsCount>("getGraphsCount")
        .method<&UIGraph::addValue>("addValue")
        .method<&UIGraph::setCapacity>("setCapacity")
        .method<&UIGraph::setTitle>("setTitle")
        .method<&UIGraph::setShowLabels>("setShowLabels")
        .method<&UIGraph::setShowInfo>("setShowInfo")
        .method<&UIGraph::setLineWidth>("setLineWidth")
        .method<&UIGraph::setLineColor>("setLineColor")
        .method<&UIGraph::setInfoText>("setInfoText")
        .method<&UIGraph::setInfoLineColor>("setInfoLineColor")
        .method<&UIGraph::setTextBackground>("setTextBackground")
        .method<&UIGraph::setGraphVisible>("setGraphVisible");
}
