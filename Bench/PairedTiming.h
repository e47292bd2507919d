#pragma once
// A workload and its baseline timed in turn inside every iteration of one benchmark, so that both
// see the same machine load; the counters report each one's mean time per iteration and their
// ratio. The benchmark's own time covers both.
#include <chrono>

#include <benchmark/benchmark.h>

class PairedTiming
{
public:
    template<class Function>
    void Workload(Function&& function)
    {
        m_Workload += Time(function);
    }

    template<class Function>
    void Baseline(Function&& function)
    {
        m_Baseline += Time(function);
    }

    // "workload_us" and "baseline_us" per iteration, "ratio" workload over baseline. With several
    // threads each reports its share, so the sums the library makes are the means over threads.
    void Report(benchmark::State& state) const
    {
        const double iterations = state.iterations() > 0 ? static_cast<double>(state.iterations()) : 1.0;
        const double share = 1.0 / static_cast<double>(state.threads());
        state.counters["workload_us"] = m_Workload * 1e6 / iterations * share;
        state.counters["baseline_us"] = m_Baseline * 1e6 / iterations * share;
        state.counters["ratio"] = (m_Baseline > 0.0 ? m_Workload / m_Baseline : 0.0) * share;
    }

    double WorkloadSeconds() const { return m_Workload; }
    double BaselineSeconds() const { return m_Baseline; }

private:
    template<class Function>
    static double Time(Function& function)
    {
        const auto start = std::chrono::steady_clock::now();
        function();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    double m_Workload = 0.0;
    double m_Baseline = 0.0;
};
