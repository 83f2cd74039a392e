#pragma once

#include <QString>

#include <gtest/gtest.h>

namespace velmora::test {

// The outcome of starting a helper process (X server, bus, mock service) for an integration test.
struct FixtureStart
{
    enum class Status { Started, ToolMissing, Failed };

    Status status = Status::Failed;
    QString message;

    bool started() const { return status == Status::Started; }

    static FixtureStart ok() { return {Status::Started, {}}; }
    static FixtureStart missing(const QString& why) { return {Status::ToolMissing, why}; }
    static FixtureStart failed(const QString& why) { return {Status::Failed, why}; }
};

// CI installs every tool, so a missing one there is a failure rather than a skip.
bool isContinuousIntegration();

} // namespace velmora::test

// Continues the test when `start` (a FixtureStart) succeeded; otherwise skips it when only a
// tool is missing outside CI, and fails it in every other case.
#define VELMORA_REQUIRE_STARTED(start)                                                             \
    do {                                                                                           \
        const ::velmora::test::FixtureStart velmoraStart_ = (start);                               \
        if (!velmoraStart_.started()) {                                                            \
            if (velmoraStart_.status == ::velmora::test::FixtureStart::Status::ToolMissing        \
                && !::velmora::test::isContinuousIntegration()) {                                  \
                GTEST_SKIP() << qPrintable(velmoraStart_.message);                                 \
            } else {                                                                               \
                FAIL() << qPrintable(velmoraStart_.message);                                       \
            }                                                                                      \
        }                                                                                          \
    } while (false)
