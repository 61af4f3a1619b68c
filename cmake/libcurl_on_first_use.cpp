// Linked in place of libcurl. libcurl and the twenty libraries that only it needs (TLS, Kerberos, LDAP, SSH and
// more) are then loaded by the first call, which comes with the first HTTP request, rather than mapped and searched
// by the dynamic linker at every start, and again for every library that the OpenGL driver loads.
//
// Each function below has the prototype of libcurl's own, so the compiler holds them to the header. When libcurl
// cannot be loaded, each call fails as libcurl reports an unusable handle or a failed start.
#include <curl/curl.h>

#include <dlfcn.h>

#include <cstdarg>

namespace {

struct Library {
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_free) free = nullptr;
    decltype(&curl_slist_append) slistAppend = nullptr;
    decltype(&curl_slist_free_all) slistFreeAll = nullptr;
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&curl_easy_perform) easyPerform = nullptr;
    CURLcode (*easySetopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...) = nullptr;
    decltype(&curl_easy_strerror) easyStrerror = nullptr;
    decltype(&curl_multi_init) multiInit = nullptr;
    decltype(&curl_multi_cleanup) multiCleanup = nullptr;
    decltype(&curl_multi_add_handle) multiAddHandle = nullptr;
    decltype(&curl_multi_remove_handle) multiRemoveHandle = nullptr;
    decltype(&curl_multi_perform) multiPerform = nullptr;
    decltype(&curl_multi_poll) multiPoll = nullptr;
    decltype(&curl_multi_info_read) multiInfoRead = nullptr;
    decltype(&curl_multi_strerror) multiStrerror = nullptr;
    decltype(&curl_url) url = nullptr;
    decltype(&curl_url_cleanup) urlCleanup = nullptr;
    decltype(&curl_url_get) urlGet = nullptr;
    decltype(&curl_url_set) urlSet = nullptr;
};

template<class Function>
void find(void* handle, Function& function, const char* name)
{
    function = reinterpret_cast<Function>(dlsym(handle, name));
}

/// Loaded once, by whichever thread calls first; a name that is missing leaves its function unset.
const Library& library()
{
    static const Library loaded = [] {
        Library library;
        void* handle = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            return library;
        find(handle, library.globalInit, "curl_global_init");
        find(handle, library.free, "curl_free");
        find(handle, library.slistAppend, "curl_slist_append");
        find(handle, library.slistFreeAll, "curl_slist_free_all");
        find(handle, library.easyInit, "curl_easy_init");
        find(handle, library.easyCleanup, "curl_easy_cleanup");
        find(handle, library.easyPerform, "curl_easy_perform");
        find(handle, library.easySetopt, "curl_easy_setopt");
        find(handle, library.easyGetinfo, "curl_easy_getinfo");
        find(handle, library.easyStrerror, "curl_easy_strerror");
        find(handle, library.multiInit, "curl_multi_init");
        find(handle, library.multiCleanup, "curl_multi_cleanup");
        find(handle, library.multiAddHandle, "curl_multi_add_handle");
        find(handle, library.multiRemoveHandle, "curl_multi_remove_handle");
        find(handle, library.multiPerform, "curl_multi_perform");
        find(handle, library.multiPoll, "curl_multi_poll");
        find(handle, library.multiInfoRead, "curl_multi_info_read");
        find(handle, library.multiStrerror, "curl_multi_strerror");
        find(handle, library.url, "curl_url");
        find(handle, library.urlCleanup, "curl_url_cleanup");
        find(handle, library.urlGet, "curl_url_get");
        find(handle, library.urlSet, "curl_url_set");
        return library;
    }();
    return loaded;
}

/// Calls the function with the arguments when it was found, and otherwise gives `failure`.
template<class Function, class Result, class... Arguments>
Result callOr(Function function, Result failure, Arguments... arguments)
{
    return function ? function(arguments...) : failure;
}

template<class Function, class... Arguments>
void callIfFound(Function function, Arguments... arguments)
{
    if (function)
        function(arguments...);
}

} // namespace

extern "C" {

CURLcode curl_global_init(long flags)
{
    return callOr(library().globalInit, CURLE_FAILED_INIT, flags);
}

void curl_free(void* pointer)
{
    callIfFound(library().free, pointer);
}

curl_slist* curl_slist_append(curl_slist* list, const char* text)
{
    return callOr(library().slistAppend, static_cast<curl_slist*>(nullptr), list, text);
}

void curl_slist_free_all(curl_slist* list)
{
    callIfFound(library().slistFreeAll, list);
}

CURL* curl_easy_init()
{
    return callOr(library().easyInit, static_cast<CURL*>(nullptr));
}

void curl_easy_cleanup(CURL* easy)
{
    callIfFound(library().easyCleanup, easy);
}

CURLcode curl_easy_perform(CURL* easy)
{
    return callOr(library().easyPerform, CURLE_FAILED_INIT, easy);
}

CURLcode curl_easy_setopt(CURL* easy, CURLoption option, ...)
{
    // An option's number says which one type its single argument has.
    va_list arguments;
    // The prototype is libcurl's own; CURLoption is an int-sized enumeration, which promotion leaves as it is.
    va_start(arguments, option); // NOLINT(clang-diagnostic-varargs)
    CURLcode result = CURLE_FAILED_INIT;
    if (const auto setopt = library().easySetopt) {
        if (option < CURLOPTTYPE_OBJECTPOINT)
            result = setopt(easy, option, va_arg(arguments, long));
        else if (option >= CURLOPTTYPE_OFF_T && option < CURLOPTTYPE_BLOB)
            result = setopt(easy, option, va_arg(arguments, curl_off_t));
        else
            result = setopt(easy, option, va_arg(arguments, void*));
    }
    va_end(arguments);
    return result;
}

CURLcode curl_easy_getinfo(CURL* easy, CURLINFO info, ...)
{
    // Every query writes through one pointer.
    va_list arguments;
    va_start(arguments, info); // NOLINT(clang-diagnostic-varargs): as in curl_easy_setopt
    void* answer = va_arg(arguments, void*);
    va_end(arguments);
    return callOr(library().easyGetinfo, CURLE_FAILED_INIT, easy, info, answer);
}

const char* curl_easy_strerror(CURLcode code)
{
    return callOr(library().easyStrerror, "libcurl could not be loaded", code);
}

CURLM* curl_multi_init()
{
    return callOr(library().multiInit, static_cast<CURLM*>(nullptr));
}

CURLMcode curl_multi_cleanup(CURLM* multi)
{
    return callOr(library().multiCleanup, CURLM_BAD_HANDLE, multi);
}

CURLMcode curl_multi_add_handle(CURLM* multi, CURL* easy)
{
    return callOr(library().multiAddHandle, CURLM_BAD_HANDLE, multi, easy);
}

CURLMcode curl_multi_remove_handle(CURLM* multi, CURL* easy)
{
    return callOr(library().multiRemoveHandle, CURLM_BAD_HANDLE, multi, easy);
}

CURLMcode curl_multi_perform(CURLM* multi, int* running)
{
    return callOr(library().multiPerform, CURLM_BAD_HANDLE, multi, running);
}

CURLMcode curl_multi_poll(CURLM* multi, curl_waitfd extra[], unsigned int extraCount, int timeoutMillis, int* ready)
{
    return callOr(library().multiPoll, CURLM_BAD_HANDLE, multi, extra, extraCount, timeoutMillis, ready);
}

CURLMsg* curl_multi_info_read(CURLM* multi, int* left)
{
    return callOr(library().multiInfoRead, static_cast<CURLMsg*>(nullptr), multi, left);
}

const char* curl_multi_strerror(CURLMcode code)
{
    return callOr(library().multiStrerror, "libcurl could not be loaded", code);
}

CURLU* curl_url()
{
    return callOr(library().url, static_cast<CURLU*>(nullptr));
}

void curl_url_cleanup(CURLU* url)
{
    callIfFound(library().urlCleanup, url);
}

CURLUcode curl_url_get(CURLU* url, CURLUPart part, char** text, unsigned int flags)
{
    return callOr(library().urlGet, CURLUE_BAD_HANDLE, url, part, text, flags);
}

CURLUcode curl_url_set(CURLU* url, CURLUPart part, const char* text, unsigned int flags)
{
    return callOr(library().urlSet, CURLUE_BAD_HANDLE, url, part, text, flags);
}
}
