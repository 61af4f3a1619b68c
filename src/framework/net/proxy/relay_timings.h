#pragma once

/// The periods and time limits of the relay machinery, in milliseconds.
struct RelayTimings {
    int proxyCheckPeriod = 2'500;
    // A little short of a whole number of periods, so that a check that comes early still sees them run out.
    int connectLimit = 12'450;
    int pingLimit = 7'450;

    int selectionPeriod = 500;
    int sessionIdleLimit = 30'000;
};
