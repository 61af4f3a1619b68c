#pragma once

#include "framework/app/application_client.h"

/// The game's side of the program: it starts and ends the client's singletons.
class Client final : public ApplicationClient {
public:
    /// Needs the application's script engine and framework tables.
    static void registerLuaFunctions();

    /// After the application's start-up and before the first script: the script interface, then the singletons.
    void init() override;
    /// After the loops have ended.
    void terminate() override;
    void collectUnusedTextures() override;
};

extern Client g_client;
