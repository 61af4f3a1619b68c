#include "support/app/program_run.h"
#include "support/util/project_paths.h"

#include <gmock/gmock.h>

using testing::HasSubstr;
using testing::Not;

namespace {

// Each library in the program's list costs every start its mapping and its share of each symbol search.
TEST(ProgramLinking, StartsWithoutTheLibrariesThatItLinksStaticallyOrLoadsOnFirstUse)
{
    TempDir work;
    ProgramRun run(work.path(), "ldd", {programPath()});
    ASSERT_EQ(run.wait(), 0) << run.output();
    const std::string libraries = run.output();
    ASSERT_THAT(libraries, HasSubstr("libSDL2"));
    // libcurl comes with the first HTTP request, and brings TLS, Kerberos and LDAP along; the XML and ICU libraries
    // came with a shared libarchive.
    for (const char* name :
         {"libcurl", "libgnutls", "libkrb5", "libprotobuf", "libGLEW", "libarchive", "libxml2", "libicu"})
        EXPECT_THAT(libraries, Not(HasSubstr(name))) << libraries;
}

} // namespace
