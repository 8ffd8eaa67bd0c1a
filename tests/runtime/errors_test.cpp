// The runtime error report, Error, the debug stop and the fault translation,
// observed on the runtime probe running as a child process.
#include <gtest/gtest.h>

#include <string>

#include "child_process.h"

namespace {

const std::string kMarker = "{{~~~~}}\n\n";

ChildResult Probe(const std::string& scenario, const std::string& input = "") {
    return RunChild({RUNTIME_PROBE, scenario}, input);
}

std::string Report(const std::string& message) { return "Zolvan Runtime Error : " + message + "\n\n"; }

TEST(RuntimeError, ErrorWithoutDebuggerPrintsReportAndExitsMinusOne) {
    ChildResult r = Probe("error");
    EXPECT_EQ(r.out, Report("x"));
    EXPECT_EQ(r.err, kMarker);
    EXPECT_EQ(r.status, 255);
}

TEST(RuntimeError, EmptyErrorEndsQuietlyWithStatusZero) {
    ChildResult r = Probe("error-empty");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

TEST(RuntimeError, ProcessorFaultsBecomeReports) {
    struct Case {
        const char* scenario;
        const char* message;
    };
    const Case cases[] = {
        {"null", "Memory access violation"},
        {"recurse", "Stack overflow"},
        {"divide", "Integer divide by zero"},
        {"sigill", "Illegal instruction"},
        {"sigbus", "Unknown exception"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        ChildResult r = Probe(c.scenario);
        EXPECT_EQ(r.out, Report(c.message));
        EXPECT_EQ(r.err, kMarker);
        EXPECT_EQ(r.status, 255);
    }
}

TEST(RuntimeError, DebugStopCommands) {
    struct Case {
        std::string input;
        std::string out;
        std::string err;
        int status;
    };
    const std::string once = Report("x");
    const Case cases[] = {
        {"q\n", once, kMarker, 0},
        {"?\n?\nq\n", once, kMarker, 0},
        // Null, unparsable and unknown addresses all answer with an empty line.
        {"@0\nq\n", once, kMarker + "\n", 0},
        {"@nonsense\nq\n", once, kMarker + "\n", 0},
        {"@0x10\nq\n", once, kMarker + "\n", 0},
        // Run, step, enter and leave end the stop; the report comes again.
        {"r\n", once + once, kMarker + kMarker, 255},
        {"s\nq\n", once + once, kMarker + kMarker, 0},
        {"e\nl\nq\n", once + once + once, kMarker + kMarker + kMarker, 0},
        {"zz\n", once + "????? zz ?????", kMarker, 255},
        // A line without a line feed, or one longer than 255 characters.
        {"q", once, kMarker, 255},
        {std::string(300, '?') + "\nq\n", once, kMarker, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        ChildResult r = Probe("error", c.input);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.status, c.status);
    }
}

TEST(RuntimeError, DebugStopShowsTheDebugTextOfAnObject) {
    std::string object, array;
    ChildResult r = RunChild({RUNTIME_PROBE, "stop-object"}, "", [&](const std::string& line) {
        object = line.substr(0, line.find(' '));
        array = line.substr(line.find(' ') + 1);
        return "@" + object + "\n@" + array + "\nq\n";
    });
    ASSERT_FALSE(object.empty());
    EXPECT_EQ(r.out, object + " " + array + "\n" + Report("stop"));
    // The object shows its text; an array block is no Object and shows nothing.
    EXPECT_EQ(r.err, kMarker + "+Object\n\n" + "\n");
    EXPECT_EQ(r.status, 0);
}

TEST(Output, PrintAndDebugPrintNarrowToTheLowByte) {
    ChildResult r = Probe("output");
    EXPECT_EQ(r.out, "out B\n\n");
    EXPECT_EQ(r.err, "err B\n");
    EXPECT_EQ(r.status, 0);
}

}  // namespace
