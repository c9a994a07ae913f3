/*
 * Runs a scenario step by step against a path and supplies the table of scenarios that the tests
 * are instantiated from. For each step the runner empties two trace captures, performs the access
 * or the reset, and compares the answer, the loaded data, the memory and finally the event texts.
 * State lives in the path, not in the runner, so the steps of one scenario build on each other and
 * their order matters. The table expects a path with no claims and with memory that reads 0 where
 * nothing was stored.
 */
#pragma once
// The scenarios every path of the monitor must pass, and their runner.

#include "tests/bus/monitor/monitor_scenario.h"

#include <gtest/gtest.h>

namespace monitor_scenario {

// Mismatches in a step are EXPECT failures, so the remaining steps still run and one early error
// can cause several later ones; read the first failing step first. The ASSERT checks need a
// function returning void, and they leave only this function, not the calling test.
inline void runScenario(Path& path, const Scenario& scenario)
{
    // Both captures exist before the first access, so events of the first step are recorded too.
    TraceCapture global(path.source("GLOBAL_MONITOR"));
    TraceCapture transactions(path.source("MONITOR_TRANSACTION"));
    // Without a source no events would arrive, and steps that expect empty texts would pass for
    // the wrong reason. The run therefore stops here.
    ASSERT_NE(global.source_, nullptr);
    ASSERT_NE(transactions.source_, nullptr);
    for (size_t i = 0; i < scenario.steps.size(); ++i) {
        const Step& step = scenario.steps[i];
        // Steps are reported from 1, so "step 3" is the third row of the scenario.
        SCOPED_TRACE("step " + std::to_string(i + 1));
        // Emptying both lists gives each step only its own events. Otherwise the text of step 2
        // would begin with the events of step 1.
        global.events.clear();
        transactions.events.clear();
        // A reset has no outcome to compare. The address, status and memory of such a row are
        // ignored, and only its event texts count.
        if (step.op == ResetAll) {
            path.reset();
        } else {
            const Outcome outcome = path.access(step);
            // The status is left open for exclusive accesses that bypass the monitor, since the
            // memory then decides the answer.
            if (step.status != AnyStatus) {
                EXPECT_EQ(step.status, outcome.status);
            }
            // Loaded data is compared only where the row expects status 1, because a refused
            // access has no value to rely on. Rows with an open status skip this too, and so do
            // atomics, whose data column is only the operand passed to the path.
            if ((step.op == Load || step.op == LoadEx) && step.status == 1) {
                EXPECT_EQ(step.data, outcome.loaded);
            }
            // The memory is read before the event texts are compared, while the captures are still
            // recording. A path must therefore read memory without going through the monitor, or
            // the extra events would fail the step.
            if (step.memory != Unchecked) {
                EXPECT_EQ(step.memory, path.memory(step.address, step.width));
            }
        }
        // The texts must match exactly, so the order of events within a step is part of the
        // expectation. An empty text demands that no event occurred.
        EXPECT_EQ(std::string(step.global), describeGlobal(global.events));
        EXPECT_EQ(std::string(step.transactions), describeTransactions(transactions.events));
    }
}

// Shorthands of the table.
constexpr uint8_t S = 0;  // secure
// The secure state is the smaller value: S is 0 and NS is 1.
constexpr uint8_t NS = 1; // non-secure
// These are the answers seen by the master and differ from the responses in the transaction texts.
// A failing exclusive store answers EXABORT while its transaction reads "OK", and a successful one
// answers OK while its transaction reads "EXOKAY".
constexpr uint32_t OK = 1, ABORT = 2, EXABORT = 7, WONT = 5;
// Marks rows whose memory is not compared. The value is all ones, so a row cannot expect exactly
// that content from an 8-byte access.
constexpr uint64_t X = Unchecked;
// An exclusive access that reaches the memory unmonitored: the answer is
// the memory's own.
constexpr uint32_t ANY = AnyStatus;

// Returns a new table by value on every call. A scenario without a configure function runs with
// the defaults, and the others change only the settings they are about, so a changed default can
// alter many rows. In the event texts, GLOBAL_MONITOR names the claim that was affected, not the
// access that affected it: when master 1 holds 0x2008 and its exclusive store goes to 0x1000, the
// text is "ExclusiveStoreFail(m1,0x2008)", while the transaction names 0x1000.
inline std::vector<Scenario> monitorScenarios()
{
    // The eviction rows trace like this with two monitors: masters 1 and 2 fill monitors 0 and 1,
    // master 3 evicts master 1, master 4 evicts master 2, and master 5 evicts master 3 from
    // monitor 0 again. Master 1 then fails without a GLOBAL_MONITOR event, as it has no claim left
    // to clear, while master 4 still succeeds. Plain stores cause a transaction only on a page
    // that holds a claim: with 0x1000 claimed, a store to 0x1ff0 is reported although it clears
    // nothing, and one to 0x2000 is not.
    return {
        {"StoreExclusiveWithoutClaimFails", nullptr,
         {
             {1, NS, StoreEx, 0x1000, 4, 0x11, EXABORT, 0, "", "STREX(m1,0x1000,OK)"},
             // Nothing else changed: a load of another master still claims.
             {2, NS, LoadEx, 0x1000, 4, 0, OK, X, "ExclusiveLoad(m2,0x1000)", "LDREX(m2,0x1000,EXOKAY)"},
         }},
        {"ClaimThenStoreExclusiveSucceedsOnce", nullptr,
         {
             {1, NS, Store, 0x1000, 4, 0x44332211, OK, 0x44332211, "", ""},
             {1, NS, LoadEx, 0x1000, 4, 0x44332211, OK, X, "ExclusiveLoad(m1,0x1000)", "LDREX(m1,0x1000,EXOKAY)"},
             {1, NS, StoreEx, 0x1000, 4, 0x55, OK, 0x55, "ExclusiveStoreSuccess(m1,0x1000)",
              "STREX(m1,0x1000,EXOKAY)"},
             {1, NS, StoreEx, 0x1000, 4, 0x66, EXABORT, 0x55, "", "STREX(m1,0x1000,OK)"},
         }},
        {"ReclaimBySameMasterMovesTheClaim", nullptr,
         {
             {1, NS, LoadEx, 0x1000, 4, 0, OK, X, "ExclusiveLoad(m1,0x1000)", "LDREX(m1,0x1000,EXOKAY)"},
             {1, NS, LoadEx, 0x2008, 4, 0, OK, X, "ExclusiveLoad(m1,0x2008)", "LDREX(m1,0x2008,EXOKAY)"},
             // The first granule is no longer claimed (cleared as a failing store).
             {1, NS, StoreEx, 0x1000, 4, 7, EXABORT, 0, "ExclusiveStoreFail(m1,0x2008)", "STREX(m1,0x1000,OK)"},
         }},
        {"EvictionIsRoundRobinAndWraps", [](pv::ExclusiveMonitor::Config& c) { c.number_of_monitors = 2; },
         {
             {1, NS, LoadEx, 0x1000, 4, 0, OK, X, "ExclusiveLoad(m1,0x1000)", "LDREX(m1,0x1000,EXOKAY)"},
             {2, NS, LoadEx, 0x1100, 4, 0, OK, X, "ExclusiveLoad(m2,0x1100)", "LDREX(m2,0x1100,EXOKAY)"},
             {3, NS, LoadEx, 0x1200, 4, 0, OK, X, "Evicted(m1,0x1000) ExclusiveLoad(m3,0x1200)",
              "LDREX(m3,0x1200,EXOKAY)"},
             {4, NS, LoadEx, 0x1300, 4, 0, OK, X, "Evicted(m2,0x1100) ExclusiveLoad(m4,0x1300)",
              "LDREX(m4,0x1300,EXOKAY)"},
             // Wrapped: monitor 0 (master 3) goes next.
             {5, NS, LoadEx, 0x1400, 4, 0, OK, X, "Evicted(m3,0x1200) ExclusiveLoad(m5,0x1400)",
              "LDREX(m5,0x1400,EXOKAY)"},
             {1, NS, StoreEx, 0x1000, 4, 1, EXABORT, 0, "", "STREX(m1,0x1000,OK)"},
             {4, NS, StoreEx, 0x1300, 4, 9, OK, 9, "ExclusiveStoreSuccess(m4,0x1300)", "STREX(m4,0x1300,EXOKAY)"},
         }},
        {"SuccessClearsOtherMastersFailureDoesNot", nullptr,
         {
             {1, NS, LoadEx, 0x1000, 4, 0, OK, X, "ExclusiveLoad(m1,0x1000)", "LDREX(m1,0x1000,EXOKAY)"},
             {2, NS, LoadEx, 0x1000, 4, 0, OK, X, "ExclusiveLoad(m2,0x1000)", "LDREX(m2,0x1000,EXOKAY)"},
             {3, NS, StoreEx, 0x1000, 4, 3, EXABORT, 0, "", "STREX(m3,0x1000,OK)"},
             {1, NS, StoreEx, 0x1000, 4, 1, OK, 1, "ExclusiveStoreSuccess(m1,0x1000) ExclusiveStoreSuccessOther(m2,0x1000)",
              "STREX(m1,0x1000,EXOKAY)"},
             {2, NS, StoreEx, 0x1000, 4, 2, EXABORT, 1, "", "STREX(m2,0x1000,OK)"},
         }},
        {"WithoutClearOnSuccessTheClaimSurvives",
         [](pv::ExclusiveMonitor::Config& c) { c.clear_on_stex_success = false; },
         {
             {1, NS, LoadEx, 0x1000, 4, 0, OK, X, "ExclusiveLoad(m1,0x1000)", "LDREX(m1,0x1000,EXOKAY)"},
             {1, NS, StoreEx, 0x1000, 4, 1, OK, 1, "", "STREX(m1,0x1000,EXOKAY)"},
             {1, NS, StoreEx, 0x1000, 4, 2, OK, 2, "", "STREX(m1,0x1000,EXOKAY)"},
         }},
        {"WithoutClearOnMismatchAFailingStoreKeepsTheClaim",
         [](pv::ExclusiveMonitor::Config& c) { c.clear_on_stex_address_mismatch = false; },
         {
             {1, NS, LoadEx, 0x1000, 4, 0, OK, X, "ExclusiveLoad(m1,0x1000)", "LDREX(m1,0x1000,EXOKAY)"},
             {1, NS, StoreEx, 0x1004, 4, 1, EXABORT, 0, "", "STREX(m1,0x1004,OK)"},
             {1, NS, StoreEx, 0x1000, 4, 2, OK, 2, "ExclusiveStoreSuccess(m1,0x1000)", "STREX(m1,0x1000,EXOKAY)"},
         }},
        {"PlainStoreFromSameMasterKeepsTheClaimByDefault", nullptr,
         {
             {1, NS, LoadEx, 0x1000, 4, 0, OK, X, "ExclusiveLoad(m1,0x1000)", "LDREX(m1,0x1000,EXOKAY)"},
             {1, NS, Store, 0x1000, 4, 5, OK, 5, "", "STORE(m1,0x1000,OK)"},
             {1, NS, StoreEx, 0x1000, 4, 6, OK, 6, "ExclusiveStoreSuccess(m1,0x1000)", "STREX(m1,0x1000,EXOKAY)"},
         }},
        {"PlainStoreFromSameMasterClearsWhenAsked",
         [](pv::ExclusiveMonitor::Config& c) { c.clear_on_store_from_same_master = true; },
         {
             {1, NS, LoadEx, 0x1000, 4, 0, OK, X, "ExclusiveLoad(m1,0x1000)", "LDREX(m1,0x1000,EXOKAY)"},
             {1, NS, Store, 0x1000, 4, 5, OK, 5, "StoreSame(m1,0x1000)", "STORE(m1,0x1000,OK)"},
             {1, NS, StoreEx, 0x1000, 4, 6, EXABORT, 5, "", "STREX(m1,0x1000,OK)"},
         }},
        {"PlainStoreFromAnotherMasterClears", nullptr,
         {
             {1, NS, LoadEx, 0x1000, 4, 0, OK, X, "ExclusiveLoad(m1,0x1000)", "LDREX(m1,0x1000,EXOKAY)"},
             {2, NS, Store, 0x1000, 1, 5, OK, 5, "StoreOther(m1,0x1000)", "STORE(m2,0x1000,OK)"},
             {1, NS, StoreEx, 0x1000, 4, 6, EXABORT, 5, "", "STREX(m1,0x1000,OK)"},
         }},
        {"PlainStoreToTheWatchedPageButAnotherGranule", nullptr,
         {
             {1, NS, LoadEx, 0x1000, 4, 0, OK, X, "ExclusiveLoad(m1,0x1000)", "LDREX(m1,0x1000,EXOKAY)"},
             {2, NS, Store, 0x1ff0, 4, 5, OK, 5, "", "STORE(m2,0x1ff0,OK)"},
             // Another page: no event at all.
             {2, NS, Store, 0x2000, 4, 5, OK, 5, "", ""},
             {1, NS, StoreEx, 0x1000, 4, 6, OK, 6, "ExclusiveStoreSuccess(m1,0x1000)", "STREX(m1,0x1000,EXOKAY)"},
         }},
        {"SecureStateMatters", nullptr,
         {
             {1, S, LoadEx, 0x1000, 4, 0, OK, X, "ExclusiveLoad(m1,0x1000)", "LDREX(m1,0x1000,EXOKAY)"},
             {2, NS, Store, 0x1000, 4, 5, OK, 5, "", ""},
             {1, NS, StoreEx, 0x1000, 4, 6, EXABORT, 5, "ExclusiveStoreFail(m1,0x1000)", "STREX(m1,0x1000,OK)"},
         }},
        {"SecureStateIgnored", [](pv::ExclusiveMonitor::Config& c) { c.match_secure_state = false; },
         {
             {1, S, LoadEx, 0x1000, 4, 0, OK, X, "ExclusiveLoad(m1,0x1000)", "LDREX(m1,0x1000,EXOKAY)"},
             {2, NS, Store, 0x1000, 4, 5, OK, 5, "StoreOther(m1,0x1000)", "STORE(m2,0x1000,OK)"},
         }},
        {"WidthMatching", [](pv::ExclusiveMonitor::Config& c) { c.match_access_width = true; },
         {
             {1, NS, LoadEx, 0x1000, 8, 0, OK, X, "ExclusiveLoad(m1,0x1000)", "LDREX(m1,0x1000,EXOKAY)"},
             {1, NS, StoreEx, 0x1000, 4, 1, EXABORT, 0, "ExclusiveStoreFail(m1,0x1000)", "STREX(m1,0x1000,OK)"},
             {1, NS, LoadEx, 0x1000, 8, 0, OK, X, "ExclusiveLoad(m1,0x1000)", "LDREX(m1,0x1000,EXOKAY)"},
             // A plain store of another width leaves it while the criteria apply.
             {2, NS, Store, 0x1000, 4, 2, OK, 2, "", "STORE(m2,0x1000,OK)"},
             {2, NS, Store, 0x1000, 8, 3, OK, 3, "StoreOther(m1,0x1000)", "STORE(m2,0x1000,OK)"},
         }},
        {"WidthCriteriaNotAppliedToPlainStores",
         [](pv::ExclusiveMonitor::Config& c) {
             // The claim is 8 bytes wide and the plain store 4, so the widths differ on purpose;
             // with equal widths the next setting would make no difference.
             c.match_access_width = true;
             // With the criteria off for plain stores, the 4-byte store of master 2 clears the
             // 8-byte claim. In the scenario before, where they apply, the same store leaves the
             // claim and only the 8-byte one clears it.
             c.apply_access_width_criteria_to_non_excl_stores = false;
         },
         {
             {1, NS, LoadEx, 0x1000, 8, 0, OK, X, "ExclusiveLoad(m1,0x1000)", "LDREX(m1,0x1000,EXOKAY)"},
             {2, NS, Store, 0x1000, 4, 2, OK, 2, "StoreOther(m1,0x1000)", "STORE(m2,0x1000,OK)"},
         }},
        {"GranuleOfEightBytes",
         [](pv::ExclusiveMonitor::Config& c) {
             // The size and the mask are separate fields that have to agree, so a scenario that
             // changes one sets the other as well.
             c.log2_granule_size = 3;
             // For 3 the mask drops the low three address bits, so 0x1004 becomes 0x1000. The
             // claim event therefore names 0x1000 while the transaction keeps 0x1004, and the
             // exclusive store to 0x1000 succeeds because it falls into the same granule.
             c.granule_mask = pv::ExclusiveMonitor::Config::granuleMaskFor(3);
         },
         {
             {1, NS, LoadEx, 0x1004, 4, 0, OK, X, "ExclusiveLoad(m1,0x1000)", "LDREX(m1,0x1004,EXOKAY)"},
             {1, NS, StoreEx, 0x1000, 4, 1, OK, 1, "ExclusiveStoreSuccess(m1,0x1000)", "STREX(m1,0x1000,EXOKAY)"},
         }},
        {"FarAtomicClearsMatchingClaims", nullptr,
         {
             {1, NS, LoadEx, 0x1000, 4, 0, OK, X, "ExclusiveLoad(m1,0x1000)", "LDREX(m1,0x1000,EXOKAY)"},
             {2, NS, Atomic, 0x1000, 4, 1, OK, X, "FarAtomic(m1,0x1000)", "LDREX(m2,0x1000,EXOKAY)"},
             {1, NS, StoreEx, 0x1000, 4, 6, EXABORT, X, "", "STREX(m1,0x1000,OK)"},
         }},
        {"FarAtomicOfTheSameMasterSparedWhenAsked",
         [](pv::ExclusiveMonitor::Config& c) { c.clear_on_atomic_from_same_master = false; },
         {
             {1, NS, LoadEx, 0x1000, 4, 0, OK, X, "ExclusiveLoad(m1,0x1000)", "LDREX(m1,0x1000,EXOKAY)"},
             {1, NS, Atomic, 0x1000, 4, 1, OK, X, "", "LDREX(m1,0x1000,EXOKAY)"},
             // A far atomic write gets no handler.
             {2, NS, AtomicWrite, 0x1000, 4, 1, OK, X, "", ""},
             {1, NS, StoreEx, 0x1000, 4, 6, OK, 6, "ExclusiveStoreSuccess(m1,0x1000)", "STREX(m1,0x1000,EXOKAY)"},
         }},
        {"DebugAndOutOfDomainAccessesAreNotMonitored",
         [](pv::ExclusiveMonitor::Config& c) { c.shareability_domain = 1; },
         {
             {1, NS, LoadEx, 0x1000, 4, 0, ANY, X, "", "", Debug},
             {1, NS, LoadEx, 0x1000, 4, 0, ANY, X, "", "", Outer},
             {1, NS, LoadEx, 0x1000, 4, 0, OK, X, "ExclusiveLoad(m1,0x1000)", "LDREX(m1,0x1000,EXOKAY)"},
             {2, NS, Store, 0x1000, 4, 1, OK, 1, "", "", Debug},
             {2, NS, Store, 0x1000, 4, 2, OK, 2, "", "", System},
             // A debug far atomic is monitored.
             {2, NS, Atomic, 0x1000, 4, 1, OK, X, "FarAtomic(m1,0x1000)", "LDREX(m2,0x1000,EXOKAY)", Debug},
         }},
        {"AccessLevelTwoMonitorsOnlyNonCacheable",
         [](pv::ExclusiveMonitor::Config& c) { c.monitor_access_level = 2; },
         {
             {1, NS, LoadEx, 0x1000, 4, 0, ANY, X, "", "", WriteBack},
             {1, NS, LoadEx, 0x1000, 4, 0, OK, X, "ExclusiveLoad(m1,0x1000)", "LDREX(m1,0x1000,EXOKAY)",
              NonCacheable & 0x33},
         }},
        {"AccessLevelOneSkipsOnlyWriteBack", [](pv::ExclusiveMonitor::Config& c) { c.monitor_access_level = 1; },
         {
             {1, NS, LoadEx, 0x1000, 4, 0, ANY, X, "", "", WriteBack},
             {1, NS, LoadEx, 0x1000, 4, 0, OK, X, "ExclusiveLoad(m1,0x1000)", "LDREX(m1,0x1000,EXOKAY)", 0xCC},
         }},
        {"AClaimRevokesDirectAccessOfOtherMastersStores", nullptr,
         {
             // Master 2's write channel gets direct access to the page.
             {2, NS, Store, 0x1000, 4, 1, OK, 1, "", ""},
             {2, NS, Store, 0x1000, 4, 2, OK, 2, "", ""},
             {1, NS, LoadEx, 0x1000, 4, 2, OK, X, "ExclusiveLoad(m1,0x1000)", "LDREX(m1,0x1000,EXOKAY)"},
             // Its next store passes the snoopers again and clears the claim.
             {2, NS, Store, 0x1000, 4, 3, OK, 3, "StoreOther(m1,0x1000)", "STORE(m2,0x1000,OK)"},
             {1, NS, StoreEx, 0x1000, 4, 4, EXABORT, 3, "", "STREX(m1,0x1000,OK)"},
         }},
        {"ResetClearsEveryClaim", nullptr,
         {
             {1, NS, LoadEx, 0x1000, 4, 0, OK, X, "ExclusiveLoad(m1,0x1000)", "LDREX(m1,0x1000,EXOKAY)"},
             {2, S, LoadEx, 0x2000, 4, 0, OK, X, "ExclusiveLoad(m2,0x2000)", "LDREX(m2,0x2000,EXOKAY)"},
             {0, 0, ResetAll, 0, 0, 0, 0, X, "Reset(m1,0x1000) Reset(m2,0x2000)", ""},
             {2, S, StoreEx, 0x2000, 4, 1, EXABORT, X, "", "STREX(m2,0x2000,OK)"},
         }},
    };
}

} // namespace monitor_scenario
