#pragma once
// Latencies and counts of one kind of request, shared by the benchmark's client threads.

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

struct Latencies {
    std::mutex mutex;
    std::vector<double> ms;
    void add(double value) {
        std::lock_guard lock(mutex);
        ms.push_back(value);
    }
    void addAll(const std::vector<double>& values) {
        std::lock_guard lock(mutex);
        ms.insert(ms.end(), values.begin(), values.end());
    }
    double at(double q) {
        if (ms.empty()) return 0;
        std::sort(ms.begin(), ms.end());
        return ms[std::min(ms.size() - 1, static_cast<std::size_t>(q * static_cast<double>(ms.size())))];
    }
};

struct CallFigures {
    explicit CallFigures(const char* n) : name(n) {}
    const char* name;
    Latencies ms;
    std::atomic<long long> answered{0}, failed{0};
};
