// Linked into every sanitized program. Once the OpenGL driver is unloaded, all that its globals held looks like a
// leak, and the report can no longer name the library that it came from.
extern "C" int dlclose(void* /*library*/)
{
    return 0;
}
