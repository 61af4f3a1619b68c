#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The census of live objects behind `g_stats.getWidgetsInfo`. Objects may come and go on any thread, also while static
// objects are destroyed.

enum class CensusKind : uint8_t { Widget, Texture, Creature, Thing };

struct CensusCount {
    uint32_t created = 0;
    uint32_t destroyed = 0;

    uint32_t alive() const { return created - destroyed; }
};

namespace census {
void countCreated(CensusKind kind);
void countDestroyed(CensusKind kind);
CensusCount count(CensusKind kind);
std::string report(int limit, bool pretty);
} // namespace census

/// Counts the object that holds it: `[[no_unique_address]] CensusToken<CensusKind::Texture> m_census;`.
template<CensusKind Kind>
struct CensusToken {
    CensusToken() { census::countCreated(Kind); }
    CensusToken(const CensusToken& /*other*/) : CensusToken() {}
    CensusToken& operator=(const CensusToken&) = default;
    ~CensusToken() { census::countDestroyed(Kind); }
};

/// The base through which a widget is counted and listed.
class CensusWidget {
public:
    struct Description {
        std::string id;
        std::string source; ///< Where the widget was created.
        long useCount = 0;
        std::vector<const CensusWidget*> children;
    };

    CensusWidget(const CensusWidget&) = delete;
    CensusWidget& operator=(const CensusWidget&) = delete;

    /// Must neither create nor destroy widgets.
    virtual Description describeForCensus() const = 0;

    /// Widgets outside this tree are reported as unused. The root is forgotten when it is destroyed.
    static void setCensusRoot(const CensusWidget* root);

protected:
    CensusWidget();
    virtual ~CensusWidget();

private:
    friend std::string census::report(int limit, bool pretty);

    CensusWidget* m_previousLive = nullptr;
    CensusWidget* m_nextLive = nullptr;
};
