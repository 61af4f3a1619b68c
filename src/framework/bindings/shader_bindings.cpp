#include "framework/bindings/framework_bindings.h"

#include "framework/graphics/shader/painter_shader_program.h"
#include "framework/graphics/shader/shader_manager.h"
#include "framework/script/lua_binder.h"

void bindShaders(LuaInterface& lua)
{
    lua.bindSingleton("g_shaders", g_shaders)
        .method<&ShaderManager::createShader>("createShader")
        .method<&ShaderManager::createFragmentShader>("createFragmentShader")
        .method<&ShaderManager::createFragmentShaderFromCode>("createFragmentShaderFromCode")
        .method<&ShaderManager::setupMapShader>("setupMapShader")
        .method<&ShaderManager::setupTextShader>("setupTextShader")
        .method<&ShaderManager::setupItemShader>("setupItemShader")
        .method<&ShaderManager::setupOutfitShader>("setupOutfitShader")
        .method<&ShaderManager::setupMountShader>("setupMountShader")
        .method<&ShaderManager::addMultiTexture>("addMultiTexture")
        .method<&ShaderManager::setScreenShader>("setScreenShader")
        .method<&ShaderManager::getShader>("getShader")
        .method<&ShaderManager::clear>("clear");

    // To scripts the two classes are unrelated.
    lua.bindClass<ShaderProgram>("ShaderProgram");
    lua.bindClass<PainterShaderProgram>("PainterShaderProgram")
        .method<&PainterShaderProgram::addMultiTexture>("addMultiTexture");
}
