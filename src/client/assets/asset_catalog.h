#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class SpriteSheet;

/// The JSON list of the files in an asset directory. Every query throws when an entry is no object, has no type, or
/// lacks a key that the query needs of it.
class AssetCatalog {
public:
    static constexpr std::string_view fileName = "catalog-content.json";

    /// `path` is resolved and ends with `fileName`. Throws for a file that is unreadable or no JSON array.
    explicit AssetCatalog(std::string path);
    ~AssetCatalog();

    const std::string& getPath() const { return m_path; }
    /// What to put in front of the listed names. Being resolved, it means the same on every thread and to every script.
    std::string getFilePrefix() const { return m_path.substr(0, m_path.size() - fileName.size()); }

    /// The file of the last entry of that type; throws when there is none.
    std::string requireFile(std::string_view type) const;

    /// A new, unloaded sheet for every sprite entry, in the catalogue's order.
    std::vector<std::shared_ptr<SpriteSheet>> makeSheets() const;

private:
    struct Entries;

    std::string m_path;
    std::unique_ptr<Entries> m_entries;
};
