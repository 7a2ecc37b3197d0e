/*
 * Grades programs against a scenario. `gradeProgram` loads one file, runs the scenario on it and
 * adds up the points earned. `gradePrograms` spreads the files over threads that draw indices from
 * a shared atomic counter. Each thread writes only the slot of the index it drew, so results keep
 * the input order.
 */
#include "practicals/Grading.h"

#include "practicals/StudentProgram.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace vireo::practicals {

bool ProgramGrade::passed() const {
    return error.isEmpty() &&
           std::all_of(checks.begin(), checks.end(), [](const CheckResult& c) { return c.passed; });
}

ProgramGrade gradeProgram(const Scenario& scenario, const QString& path) {
    ProgramGrade g;
    g.path = path;
    g.total = scenario.totalPoints();
    const StudentProgram p = StudentProgram::load(path);
    // On a load failure, the error is kept with no checks and zero points.
    if (!p.program) {
        g.error = p.error;
        return g;
    }
    ScenarioRun run(scenario, *p.program, p.cod);
    g.checks = run.run();
    for (const CheckResult& c : g.checks)
        g.points += c.earned();
    return g;
}

std::vector<ProgramGrade> gradePrograms(const Scenario& scenario, const QStringList& paths,
                                        int threads) {
    std::vector<ProgramGrade> grades(std::size_t(paths.size()));
    // Zero or negative means one thread per core. The `max` with 1 covers `hardware_concurrency`
    // returning 0.
    if (threads <= 0) threads = int(std::max(1u, std::thread::hardware_concurrency()));
    // There are never more threads than programs. With no paths, no extra thread starts and `work`
    // returns at once.
    threads = std::min<int>(threads, int(paths.size()));
    std::atomic<qsizetype> next{0};
    const auto work = [&] {
        // `fetch_add` hands each index to exactly one thread.
        for (qsizetype i; (i = next.fetch_add(1)) < paths.size();)
            grades[std::size_t(i)] = gradeProgram(scenario, paths[i]);
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t)
        pool.emplace_back(work);
    // The calling thread works too, so `threads` counts it.
    work();
    for (std::thread& t : pool)
        t.join();
    return grades;
}

} // namespace vireo::practicals
