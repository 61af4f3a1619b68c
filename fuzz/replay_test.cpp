#include "targets.h"

#include "support/util/files.h"
#include "support/util/project_paths.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using Fuzzing = testing::TestWithParam<std::string>;

/// Each file in findings/ once crashed or hung the target that its name begins with.
TEST_P(Fuzzing, SurvivesItsSeedsAndEveryEarlierFinding)
{
    const FuzzTarget target = makeFuzzTarget(GetParam());
    for (const std::string& seed : target.seeds)
        target.run(seed);
    for (const auto& finding : std::filesystem::directory_iterator(sourcePath("fuzz/findings"))) {
        if (finding.path().filename().string().starts_with(GetParam() + "-"))
            target.run(readRealFile(finding.path()));
    }
}

INSTANTIATE_TEST_SUITE_P(Target, Fuzzing, testing::ValuesIn(fuzzTargetNames()),
                         [](const auto& test) { return test.param; });

} // namespace
