#pragma once

/// The game's side of the program: it starts and ends the client's singletons.
class Client {
public:
    /// Needs the application's script engine and framework tables.
    static void registerLuaFunctions();

    /// After the application's start-up and before the first script: the script interface, then the singletons.
    void init();
    /// After the loops have ended.
    void terminate();
};

extern Client g_client;
