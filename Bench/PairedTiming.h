#pragma once
// A workload and its baseline timed in turn inside every iteration of one benchmark, so that both
// see the same machine load; the counters report each one's mean time per iteration and their
// ratio. The benchmark's own time covers both.
#include <chrono>
#include <ctime>

#include <benchmark/benchmark.h>

class PairedTiming
{
public:
    PairedTiming() = default;
    // With countCpu each side's thread CPU time is kept as well: on a shared machine it leaves out
    // the time the thread waited for a processor, which the wall clock counts.
    explicit PairedTiming(bool countCpu) : m_CountCpu(countCpu) {}

    template<class Function>
    void Workload(Function&& function)
    {
        Time(function, m_Workload, m_WorkloadCpu);
    }

    template<class Function>
    void Baseline(Function&& function)
    {
        Time(function, m_Baseline, m_BaselineCpu);
    }

    // "workload_us" and "baseline_us" per iteration, "ratio" workload over baseline. With several
    // threads each reports its share, so the sums the library makes are the means over threads.
    // Counting CPU time adds "workload_cpu_us", "baseline_cpu_us" and "cpu_ratio".
    void Report(benchmark::State& state) const
    {
        const double iterations = state.iterations() > 0 ? static_cast<double>(state.iterations()) : 1.0;
        const double share = 1.0 / static_cast<double>(state.threads());
        state.counters["workload_us"] = m_Workload * 1e6 / iterations * share;
        state.counters["baseline_us"] = m_Baseline * 1e6 / iterations * share;
        state.counters["ratio"] = (m_Baseline > 0.0 ? m_Workload / m_Baseline : 0.0) * share;
        if (m_CountCpu)
        {
            state.counters["workload_cpu_us"] = m_WorkloadCpu * 1e6 / iterations * share;
            state.counters["baseline_cpu_us"] = m_BaselineCpu * 1e6 / iterations * share;
            state.counters["cpu_ratio"] = (m_BaselineCpu > 0.0 ? m_WorkloadCpu / m_BaselineCpu : 0.0) * share;
        }
    }

    double WorkloadSeconds() const { return m_Workload; }
    double BaselineSeconds() const { return m_Baseline; }
    // Zero unless CPU time is counted.
    double WorkloadCpuSeconds() const { return m_WorkloadCpu; }
    double BaselineCpuSeconds() const { return m_BaselineCpu; }

private:
    static double ThreadCpuSeconds()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
    }

    template<class Function>
    void Time(Function& function, double& wall, double& cpu) const
    {
        const double cpuStart = m_CountCpu ? ThreadCpuSeconds() : 0.0;
        const auto start = std::chrono::steady_clock::now();
        function();
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (m_CountCpu)
            cpu += ThreadCpuSeconds() - cpuStart;
    }

    bool m_CountCpu = false;
    double m_Workload = 0.0;
    double m_Baseline = 0.0;
    double m_WorkloadCpu = 0.0;
    double m_BaselineCpu = 0.0;
};
