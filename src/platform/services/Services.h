#pragma once
// One reset for every platform-service facade, so no test inherits another's queue, networks or recorded calls.
namespace engine {

struct Services {
    // Every facade back to its defaults, pending callbacks dropped. The one difference from a fresh start:
    // analytics file output is off, so tests never write into the user's state folder (a test that checks the
    // file sets its own with Analytics::SetLogFile).
    static void ResetForTests();
};

}  // namespace engine
