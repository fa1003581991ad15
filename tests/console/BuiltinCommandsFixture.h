// tests/console/BuiltinCommandsFixture.h — the built-in commands, run as a host runs them, in the
// test case's own folders and with a known client identity.
#pragma once

#include "velmora/config/ClientIdentity.h"
#include "velmora/console/Console.h"

#include "tests/support/ConsoleCapture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace velmora::testing {

/// The preferences folder is config/Maker/Tool/1 below the case's folder.
class BuiltinCommandsFixture : public TempDir {
protected:
    void SetUp() override {
        config::SetCompanyName(u"Maker"_u16);
        config::SetClientName(u"Tool"_u16);
        config::SetClientInternalVersion(u"1"_u16);
        console::Initialize();
    }
    /// The registry never destroys the commands' objects itself.
    void TearDown() override { console::Terminate(); }

    /// Runs inLine (ASCII), which must name a command, and returns what it wrote.
    std::string Run(const std::string& inLine) {
        EXPECT_TRUE(console::ExecuteCommand(WidenAscii(inLine), mOut.Stream())) << inLine;
        return mOut.Take();
    }

    ConsoleCapture mOut;
};

}  // namespace velmora::testing
