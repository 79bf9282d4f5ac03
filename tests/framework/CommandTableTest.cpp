/*
 * Checks how a command number finds its handler when a class and its base each have a table:
 * OnCmdMsg searches the derived entries before the inherited ones and returns false when no table
 * has the number.
 */
#include <gtest/gtest.h>

#include "framework/core/CmdTarget.h"

namespace {

class BaseTarget : public CCmdTarget {
    TALO_DECLARE_COMMAND_TABLE()
public:
    int baseCalls = 0;
    int sharedCalls = 0;
    void OnBase() { ++baseCalls; }
    void OnShared() { ++sharedCalls; }
};

class DerivedTarget : public BaseTarget {
    TALO_DECLARE_COMMAND_TABLE()
public:
    int derivedShared = 0;
    void OnDerivedShared() { ++derivedShared; }
};

TALO_BEGIN_COMMAND_TABLE(BaseTarget, CCmdTarget)
    TALO_COMMAND(100, &BaseTarget::OnBase)
    TALO_COMMAND(200, &BaseTarget::OnShared)
TALO_END_COMMAND_TABLE()

TALO_BEGIN_COMMAND_TABLE(DerivedTarget, BaseTarget)
    TALO_COMMAND(200, &DerivedTarget::OnDerivedShared)
TALO_END_COMMAND_TABLE()

TEST(CommandTable, DerivedEntriesComeFirstAndBaseEntriesAreInherited) {
    DerivedTarget t;
    EXPECT_TRUE(t.OnCmdMsg(100, nullptr));
    EXPECT_TRUE(t.OnCmdMsg(200, nullptr));
    EXPECT_FALSE(t.OnCmdMsg(300, nullptr));
    EXPECT_EQ(t.baseCalls, 1);
    // 200 is in both tables; the search ends at the derived entry, so the base handler stays
    // uncalled.
    EXPECT_EQ(t.sharedCalls, 0);
    EXPECT_EQ(t.derivedShared, 1);
}

}  // namespace
