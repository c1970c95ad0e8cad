/*
 * Checks that log captures record the lines written during their lifetime, nested ones included,
 * and that a sink can be removed from within its own call.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"

namespace engine {
namespace {

TEST(Log, CapturesEveryLevelAndNestedCapturesBothSeeLines) {
    Debug::SetEcho(false);
    LogCapture outer;
    Debug::Log("Save fuel level");
    {
        LogCapture inner;
        Debug::LogWarning("low fuel");
        Debug::LogError("Can't load loc file! (");
        // The inner capture has just the two lines logged since it was made, while the outer one
        // ends with all four.
        EXPECT_EQ(inner.Entries().size(), 2u);
        EXPECT_EQ(inner.Last()->level, LogLevel::Error);
    }
    Debug::Log("after");
    EXPECT_EQ(outer.Entries().size(), 4u);
    EXPECT_EQ(outer.Count(LogLevel::Warning), 1);
    EXPECT_EQ(outer.Count("fuel"), 2);
    EXPECT_EQ(outer.Last()->text, "after");
    Debug::SetEcho(true);
}

TEST(Log, ASinkMayRemoveItselfWhileCalled) {
    Debug::SetEcho(false);
    int calls = 0;
    int id = 0;
    id = Debug::AddSink([&](const LogEntry&) {
        ++calls;
        // id is captured by reference because AddSink returns it only after the lambda has been
        // made.
        Debug::RemoveSink(id);
    });
    Debug::Log("one");
    Debug::Log("two");
    EXPECT_EQ(calls, 1);
    Debug::SetEcho(true);
}

}  // namespace
}  // namespace engine
