/*
 * Hands the command line and the client to the framework's `runProgram`.
 */
#include "client/client.h"
#include "framework/app/program.h"

int main(int argc, char** argv)
{
    runProgram({argv, argv + argc}, g_client);
    return 0;
}
