#pragma once

#include "support/client_assets/test_things.h"

#include <map>
#include <string>

/// File names and their bytes.
using AssetFiles = std::map<std::string, std::string>;

/// "korvu.dat" and "korvu.spr" for the current client version and features. Ids that no thing has get an empty
/// record; of two things with one id the later counts.
AssetFiles makeLegacyAssets(const std::vector<TestThing>& things);

/// The catalogue with its appearance file, sheets and hash file.
AssetFiles makeCatalogAssets(const std::vector<TestThing>& things);
inline constexpr auto testAppearancesHash = "0123abcd";
