// links: runtime
// The runtime against the usual alternatives on the same work: the collector
// against plain new/delete and the Boehm collector (short-lived objects, and
// a long-lived graph of 100,000 objects with churn), and String against
// std::u16string (concatenation, Find, Split, Replace).
// Each frame is 1000 allocations followed by a safe point, as the game's
// callbacks are; "max_frame_us" is the longest frame seen and, for the
// collector, "max_step_us" the longest single gc_step. The step benchmark
// gives the distribution of step times over 3000 frames of a churning heap.
// Unless repetitions are asked for, each benchmark runs 5 times, and the
// program ends with the collector's ratios (of the medians) beside their
// targets.
#include <benchmark/benchmark.h>
#include <gc.h>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "runtime/runtime.h"

namespace {

constexpr int kPerFrame = 1000;
constexpr int kGraph = 100000;

// Frames and steps are timed in this thread's CPU time, so that other
// programs on a busy machine do not show up as collector pauses.
struct Clock {
    using time_point = double;
    static double now() {
        timespec t;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
    }
};

double Micros(double d) { return d; }

// The same small node in the three worlds: two references and a value.
struct Node : Object {
    Ref<Node> a;
    Ref<Node> b;
    Int value = 0;
    void Mark() override {
        gc_mark(a);
        gc_mark(b);
    }
};
struct PlainNode {
    PlainNode* a = nullptr;
    PlainNode* b = nullptr;
    Int value = 0;
};

struct FrameTimer {
    double max_frame = 0;
    double max_step = 0;
    double start = 0;
    void Begin() { start = Clock::now(); }
    void End() {
        double us = Micros(Clock::now() - start);
        if (us > max_frame) max_frame = us;
    }
    void Step() {
        double s = Clock::now();
        gc_step();
        double us = Micros(Clock::now() - s);
        if (us > max_step) max_step = us;
    }
    void Report(benchmark::State& state) {
        state.SetItemsProcessed(state.iterations() * kPerFrame);
        state.counters["max_frame_us"] = max_frame;
        if (max_step > 0) state.counters["max_step_us"] = max_step;
    }
};

// ---- many short-lived small objects -------------------------------------------

void ShortLived_Collector(benchmark::State& state) {
    gc_collect_all();
    FrameTimer timer;
    for (auto _ : state) {
        timer.Begin();
        Node* last = nullptr;
        for (int i = 0; i < kPerFrame; ++i) {
            Node* n = new Node();
            n->a = last;
            n->value = i;
            last = n;
        }
        benchmark::DoNotOptimize(last);
        timer.Step();
        timer.End();
    }
    timer.Report(state);
    gc_collect_all();
}

void ShortLived_NewDelete(benchmark::State& state) {
    FrameTimer timer;
    std::vector<PlainNode*> frame;
    frame.reserve(kPerFrame);
    for (auto _ : state) {
        timer.Begin();
        PlainNode* last = nullptr;
        for (int i = 0; i < kPerFrame; ++i) {
            PlainNode* n = new PlainNode();
            n->a = last;
            n->value = i;
            last = n;
            frame.push_back(n);
        }
        benchmark::DoNotOptimize(last);
        for (PlainNode* n : frame) delete n;
        frame.clear();
        timer.End();
    }
    timer.Report(state);
}

void ShortLived_Boehm(benchmark::State& state) {
    FrameTimer timer;
    for (auto _ : state) {
        timer.Begin();
        PlainNode* last = nullptr;
        for (int i = 0; i < kPerFrame; ++i) {
            auto* n = new (GC_MALLOC(sizeof(PlainNode))) PlainNode();
            n->a = last;
            n->value = i;
            last = n;
        }
        benchmark::DoNotOptimize(last);
        timer.End();
    }
    timer.Report(state);
}

// ---- a long-lived graph of 100,000 objects with churn ------------------------------
// 1000 chains of 100 nodes held by one array; each node also points at a
// random node of the first chain. Churn replaces a random node by a new one
// in its chain and in the array, so the replaced node becomes garbage and the
// live graph keeps its size.

constexpr int kChain = 100;

Global<Array<Node*>> graph;

template <class N>
void Link(N** nodes, std::mt19937& random) {
    for (int i = 0; i < kGraph; ++i) {
        nodes[i]->a = i % kChain == kChain - 1 ? nullptr : nodes[i + 1];
        nodes[i]->b = nodes[random() % kChain];
    }
}

// Puts [n] in place of node [k]; returns the node it replaced.
template <class N, class Slots>
N* Replace(Slots& nodes, int k, N* n, std::mt19937& random) {
    N* old = nodes[k];
    n->a = old->a;
    n->b = nodes[random() % kChain];
    if (k % kChain != 0) nodes[k - 1]->a = n;
    nodes[k] = n;
    return old;
}

void Graph_Collector(benchmark::State& state) {
    std::mt19937 random(1);
    Array<Node*> nodes(kGraph);
    graph = nodes;
    std::vector<Node*> plain(kGraph);
    for (int i = 0; i < kGraph; ++i) nodes[i] = plain[i] = new Node();
    Link(plain.data(), random);
    gc_collect_all();
    FrameTimer timer;
    for (auto _ : state) {
        timer.Begin();
        for (int i = 0; i < kPerFrame; ++i) Replace(nodes, static_cast<int>(random() % kGraph), new Node(), random);
        timer.Step();
        timer.End();
    }
    timer.Report(state);
    graph = Array<Node*>();
    gc_collect_all();
}

void Graph_NewDelete(benchmark::State& state) {
    std::mt19937 random(1);
    std::vector<PlainNode*> nodes(kGraph);
    for (auto& n : nodes) n = new PlainNode();
    Link(nodes.data(), random);
    FrameTimer timer;
    for (auto _ : state) {
        timer.Begin();
        for (int i = 0; i < kPerFrame; ++i)
            delete Replace(nodes, static_cast<int>(random() % kGraph), new PlainNode(), random);
        timer.End();
    }
    timer.Report(state);
    for (auto* n : nodes) delete n;
}

PlainNode** boehm_graph = nullptr;

PlainNode** BoehmGraph(std::mt19937& random) {
    auto** nodes = static_cast<PlainNode**>(GC_MALLOC(sizeof(PlainNode*) * kGraph));
    for (int i = 0; i < kGraph; ++i) nodes[i] = new (GC_MALLOC(sizeof(PlainNode))) PlainNode();
    Link(nodes, random);
    return nodes;
}

void Graph_Boehm(benchmark::State& state) {
    std::mt19937 random(1);
    boehm_graph = BoehmGraph(random);
    GC_gcollect();
    FrameTimer timer;
    for (auto _ : state) {
        timer.Begin();
        for (int i = 0; i < kPerFrame; ++i)
            Replace(boehm_graph, static_cast<int>(random() % kGraph), new (GC_MALLOC(sizeof(PlainNode))) PlainNode(),
                    random);
        timer.End();
    }
    timer.Report(state);
    boehm_graph = nullptr;
    GC_gcollect();
}

// A full collection of the 100,000-object graph (shut-down, tests).
void FullCollection_Collector(benchmark::State& state) {
    std::mt19937 random(1);
    Array<Node*> nodes(kGraph);
    graph = nodes;
    std::vector<Node*> plain(kGraph);
    for (int i = 0; i < kGraph; ++i) nodes[i] = plain[i] = new Node();
    Link(plain.data(), random);
    for (auto _ : state) gc_collect_all();
    state.SetItemsProcessed(state.iterations() * kGraph);
    graph = Array<Node*>();
    gc_collect_all();
}

void FullCollection_Boehm(benchmark::State& state) {
    std::mt19937 random(1);
    boehm_graph = BoehmGraph(random);
    for (auto _ : state) GC_gcollect();
    state.SetItemsProcessed(state.iterations() * kGraph);
    boehm_graph = nullptr;
    GC_gcollect();
}

// ---- the length of a collector step ------------------------------------------------
// [live] objects as chains of 50 nodes, each node with a leaf object, held by
// one array of chain heads. Each frame replaces 100 random nodes (with their
// leaves: 200 allocations), then runs one gc_step, timed alone. 3000 frames
// give the step's median, 99th percentile and longest time.

constexpr int kStepFrames = 3000;
constexpr int kStepChain = 50;
constexpr int kStepReplaced = 100;

Global<Array<Node*>> chain_heads;

void Steps_Collector(benchmark::State& state) {
    const int nodes_count = static_cast<int>(state.range(0)) / 2;
    const int chains = nodes_count / kStepChain;
    std::mt19937 random(2);
    Array<Node*> heads(chains);
    chain_heads = heads;
    std::vector<Node*> nodes(nodes_count);  // the chains hold them; this finds them
    for (int i = 0; i < nodes_count; ++i) {
        nodes[i] = new Node();
        nodes[i]->b = new Node();
    }
    for (int i = 0; i < nodes_count; ++i)
        if (i % kStepChain != kStepChain - 1) nodes[i]->a = nodes[i + 1];
    for (int c = 0; c < chains; ++c) heads[c] = nodes[c * kStepChain];
    gc_collect_all();
    std::vector<double> steps;
    steps.reserve(kStepFrames);
    for (auto _ : state) {
        steps.clear();
        for (int frame = 0; frame < kStepFrames; ++frame) {
            for (int r = 0; r < kStepReplaced; ++r) {
                int k = static_cast<int>(random() % nodes_count);
                Node* n = new Node();
                n->a = nodes[k]->a;
                n->b = new Node();
                if (k % kStepChain == 0) heads[k / kStepChain] = n;
                else nodes[k - 1]->a = n;
                nodes[k] = n;
            }
            double start = Clock::now();
            gc_step();
            steps.push_back(Clock::now() - start);
        }
    }
    std::sort(steps.begin(), steps.end());
    state.counters["median_step_us"] = steps[steps.size() / 2];
    state.counters["p99_step_us"] = steps[steps.size() * 99 / 100];
    state.counters["max_step_us"] = steps.back();
    chain_heads = Array<Node*>();
    gc_collect_all();
}

// ---- strings -------------------------------------------------------------------

std::u16string Text(int n) {
    std::u16string s;
    for (int i = 0; i < n; ++i) s.push_back(static_cast<char16_t>(u'a' + i % 23));
    return s;
}

std::u16string Csv(int fields) {
    std::u16string s;
    for (int i = 0; i < fields; ++i) {
        if (i) s.push_back(u',');
        s += u"field";
        s.push_back(static_cast<char16_t>(u'0' + i % 10));
    }
    return s;
}

String Of(const std::u16string& s) { return String(s.data(), static_cast<Int>(s.size())); }

void Concat_String(benchmark::State& state) {
    String a = Of(Text(24)), b = Of(Text(40));
    for (auto _ : state) {
        String c = a + b;
        benchmark::DoNotOptimize(c.Data());
    }
}
void Concat_U16(benchmark::State& state) {
    std::u16string a = Text(24), b = Text(40);
    for (auto _ : state) {
        std::u16string c = a + b;
        benchmark::DoNotOptimize(c.data());
    }
}

void Find_String(benchmark::State& state) {
    String text = Of(Text(10000) + u"needle");
    String needle = Of(u"needle");
    for (auto _ : state) benchmark::DoNotOptimize(text.Find(needle));
}
void Find_U16(benchmark::State& state) {
    std::u16string text = Text(10000) + u"needle";
    std::u16string needle = u"needle";
    for (auto _ : state) benchmark::DoNotOptimize(text.find(needle));
}

void Split_String(benchmark::State& state) {
    String line = Of(Csv(100));
    String comma = Of(u",");
    for (auto _ : state) {
        Array<String> fields = line.Split(comma);
        benchmark::DoNotOptimize(fields.Data());
        gc_step();  // the array is garbage once the callback returns
    }
    gc_collect_all();
}
void Split_U16(benchmark::State& state) {
    std::u16string line = Csv(100);
    for (auto _ : state) {
        std::vector<std::u16string> fields;
        std::size_t at = 0;
        for (;;) {
            std::size_t comma = line.find(u',', at);
            fields.push_back(line.substr(at, comma == std::u16string::npos ? comma : comma - at));
            if (comma == std::u16string::npos) break;
            at = comma + 1;
        }
        benchmark::DoNotOptimize(fields.data());
    }
}

void Replace_String(benchmark::State& state) {
    String text = Of(Text(10000));
    String find = Of(u"ab"), repl = Of(u"xyz");
    for (auto _ : state) {
        String r = text.Replace(find, repl);
        benchmark::DoNotOptimize(r.Data());
    }
}
void Replace_U16(benchmark::State& state) {
    std::u16string text = Text(10000);
    std::u16string find = u"ab", repl = u"xyz";
    for (auto _ : state) {
        std::u16string r;
        r.reserve(text.size());
        std::size_t at = 0;
        for (std::size_t i = text.find(find); i != std::u16string::npos; i = text.find(find, at)) {
            r.append(text, at, i - at);
            r += repl;
            at = i + find.size();
        }
        r.append(text, at);
        benchmark::DoNotOptimize(r.data());
    }
}

}  // namespace

BENCHMARK(ShortLived_Collector);
BENCHMARK(ShortLived_NewDelete);
BENCHMARK(ShortLived_Boehm);
BENCHMARK(Graph_Collector);
BENCHMARK(Graph_NewDelete);
BENCHMARK(Graph_Boehm);
BENCHMARK(FullCollection_Collector)->Unit(benchmark::kMillisecond);
BENCHMARK(FullCollection_Boehm)->Unit(benchmark::kMillisecond);
BENCHMARK(Steps_Collector)
    ->Arg(30000)
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); });
BENCHMARK(Concat_String);
BENCHMARK(Concat_U16);
BENCHMARK(Find_String);
BENCHMARK(Find_U16);
BENCHMARK(Split_String);
BENCHMARK(Split_U16);
BENCHMARK(Replace_String);
BENCHMARK(Replace_U16);

namespace {

// Shows every result as usual and keeps, per benchmark, its CPU time and
// counters: of the single run, or the median and the maximum over repetitions.
class TargetReporter : public benchmark::ConsoleReporter {
public:
    struct Result {
        double cpu = 0;  // in the benchmark's own time unit
        std::map<std::string, double> counters;
        std::map<std::string, double> worst_counters;
    };
    std::map<std::string, Result> results;

    using benchmark::ConsoleReporter::ConsoleReporter;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
            Result& r = results[name];
            bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            bool worst = run.run_type == Run::RT_Aggregate && run.aggregate_name == "max";
            if (single || median) {
                r.cpu = run.GetAdjustedCPUTime();
                for (const auto& [name, counter] : run.counters) r.counters[name] = counter.value;
            }
            if (single || worst)
                for (const auto& [name, counter] : run.counters) r.worst_counters[name] = counter.value;
        }
        benchmark::ConsoleReporter::ReportRuns(runs);
    }
    const Result* Find(const std::string& name) const {
        auto it = results.find(name);
        return it == results.end() ? nullptr : &it->second;
    }
};

void PrintRatio(const TargetReporter& r, const char* what, const char* a, const char* b, double target) {
    const TargetReporter::Result* x = r.Find(a);
    const TargetReporter::Result* y = r.Find(b);
    if (!x || !y || y->cpu <= 0) return;
    double ratio = x->cpu / y->cpu;
    std::printf("  %-44s %7.2f   target <= %.1f   %s\n", what, ratio, target, ratio <= target ? "met" : "MISSED");
}

void PrintLongestStep(const TargetReporter& r, const char* what, const char* name, double target_ms) {
    const TargetReporter::Result* x = r.Find(name);
    if (!x || !x->counters.count("max_step_us")) return;
    double median = x->counters.at("max_step_us") / 1000;
    double worst = x->worst_counters.count("max_step_us") ? x->worst_counters.at("max_step_us") / 1000 : median;
    std::printf("  %-44s %7.2f   target <  %.1f   %s (p99 %.3f ms, worst run %.2f ms)\n", what, median, target_ms,
                median < target_ms ? "met" : "MISSED", x->counters.at("p99_step_us") / 1000, worst);
}

bool Given(int argc, char** argv, const char* flag) {
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], flag, std::strlen(flag)) == 0) return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    GC_INIT();
    gc_init();
    std::vector<char*> args(argv, argv + argc);
    char repetitions[] = "--benchmark_repetitions=5";
    char aggregates[] = "--benchmark_display_aggregates_only=true";
    if (!Given(argc, argv, "--benchmark_repetitions")) {
        args.push_back(repetitions);
        args.push_back(aggregates);
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    TargetReporter reporter(benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nCollector against its targets (CPU time; medians when repeated):\n");
    PrintRatio(reporter, "short-lived objects, collector / new-delete", "ShortLived_Collector", "ShortLived_NewDelete",
               1.3);
    PrintRatio(reporter, "graph with churn, collector / Boehm", "Graph_Collector", "Graph_Boehm", 1.5);
    PrintRatio(reporter, "full collection, collector / Boehm", "FullCollection_Collector", "FullCollection_Boehm", 3);
    PrintLongestStep(reporter, "longest gc_step at 30,000 live objects, ms", "Steps_Collector/30000", 1);
    PrintLongestStep(reporter, "longest gc_step at 100,000 live objects, ms", "Steps_Collector/100000", 2);
    benchmark::Shutdown();
    return 0;
}
