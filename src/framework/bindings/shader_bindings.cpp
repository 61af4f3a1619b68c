#include "framework/bindings/framework_bindings.h"

#include "framework/graphics/shader/painter_shader_program.h"
#include "framework/graphics/shader/shader_manager.h"
#include "framework/script/lua_binder.h"

void bindShaders(LuaInterface& lua)
{
    lua.bindSingleton("g_shaders", g_shaders)
        .method("createShader", &ShaderManager::createShader)
        .method("createFragmentShader", &ShaderManager::createFragmentShader)
        .method("createFragmentShaderFromCode", &ShaderManager::createFragmentShaderFromCode)
        .method("setupMapShader", &ShaderManager::setupMapShader)
        .method("setupTextShader", &ShaderManager::setupTextShader)
        .method("setupItemShader", &ShaderManager::setupItemShader)
        .method("setupOutfitShader", &ShaderManager::setupOutfitShader)
        .method("setupMountShader", &ShaderManager::setupMountShader)
        .method("addMultiTexture", &ShaderManager::addMultiTexture)
        .method("setScreenShader", &ShaderManager::setScreenShader)
        .method("getShader", &ShaderManager::getShader)
        .method("clear", &ShaderManager::clear);

    // To scripts the two classes are unrelated.
    lua.bindClass<ShaderProgram>("ShaderProgram");
    lua.bindClass<PainterShaderProgram>("PainterShaderProgram")
        .method("addMultiTexture", &PainterShaderProgram::addMultiTexture);
}
