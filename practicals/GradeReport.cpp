/*
 * Turns grading results into four outputs: a Spanish report for one program, a class summary,
 * JUnit XML and CSV. `checksOf` is the shared step between a grade and the outputs that count
 * checks. For a program that did not load, it builds one result per graded step, each carrying the
 * load error, so the summary, the XML and the CSV still show every graded step. The small helpers
 * keep paths to their file name, times in milliseconds and CSV fields quoted. Nothing is kept
 * between calls; each function reads only the scenario and the grades it is given.
 */
#include "practicals/GradeReport.h"

#include <QFileInfo>
#include <QXmlStreamWriter>

#include <algorithm>

namespace vireo::practicals {

namespace {

// The graded steps, as a check of a program that did not load would have them.
std::vector<CheckResult> checksOf(const Scenario& scenario, const ProgramGrade& grade) {
    // A loaded program's own results pass through as they are.
    if (grade.error.isEmpty()) return grade.checks;
    std::vector<CheckResult> out;
    for (std::size_t i = 0; i < scenario.steps.size(); ++i) {
        const Step& s = scenario.steps[i];
        if (!s.graded()) continue;
        CheckResult c;
        // Steps are numbered from 1 by their position among all steps, actions included. For steps
        // delay, write-serial, wait-serial, the only check gets step 3.
        c.step = int(i) + 1;
        c.key = s.key;
        c.line = s.line;
        c.points = s.points;
        // The load error is what each of these rebuilt checks records as got.
        c.got = grade.error;
        out.push_back(c);
    }
    return out;
}

QString fileName(const QString& path) {
    return QFileInfo(path).fileName();
}

QString boardTime(double seconds) {
    // Board seconds shown as milliseconds with three decimals: 0.0125 gives "12.500 ms".
    return QStringLiteral("%1 ms").arg(seconds * 1e3, 0, 'f', 3);
}

QString csvField(const QString& text) {
    // Only text holding a comma, a quote, CR or LF is quoted, and inner quotes are doubled: a"b,c
    // becomes "a""b,c".
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString q = text;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

} // namespace

QString programReport(const Scenario& scenario, const ProgramGrade& grade) {
    QString out = QStringLiteral("%1\n").arg(fileName(grade.path));
    if (!grade.error.isEmpty()) {
        out += QStringLiteral("  No se puede ejecutar: %1\n").arg(grade.error);
    } else {
        // A program that did not load gets only its error line, with no per-check lines.
        for (const CheckResult& c : grade.checks) {
            out += QStringLiteral("  [%1] %2, a los %3: %4/%5 puntos\n")
                       .arg(c.passed ? QStringLiteral("ok") : QStringLiteral("FALLO"), c.title(),
                            boardTime(c.seconds))
                       .arg(c.earned())
                       .arg(c.points);
            out += QStringLiteral("        esperado: %1\n        obtenido: %2\n")
                       .arg(c.expected, c.got);
            // The teacher's message is shown only under a failed check, and only when one was
            // written.
            if (!c.passed && !c.message.isEmpty())
                out += QStringLiteral("        %1\n").arg(c.message);
        }
    }
    // A program that did not load shows 0 here, since its points stay at their default.
    out += QStringLiteral("  Puntos: %1/%2\n").arg(grade.points).arg(scenario.totalPoints());
    return out;
}

QString classSummary(const Scenario& scenario, const std::vector<ProgramGrade>& grades) {
    QString out = QStringLiteral("Resumen de la clase: %1\n")
                      .arg(scenario.name.isEmpty() ? fileName(scenario.file) : scenario.name);
    // `width` is the longest file name. The negative field width passed to `arg` left-aligns and
    // pads each name to it: with a.asm and prac1.asm, width is 9 and a.asm gets four spaces.
    int width = 0;
    for (const ProgramGrade& g : grades)
        width = std::max(width, int(fileName(g.path).size()));
    for (const ProgramGrade& g : grades)
        out += QStringLiteral("  %1  %2/%3%4\n")
                   .arg(fileName(g.path), -width)
                   .arg(g.points)
                   .arg(scenario.totalPoints())
                   .arg(g.error.isEmpty() ? QString() : QStringLiteral("  (no se ejecuta)"));
    // The checks most often failed, the most first; a tie in the scenario's order.
    struct Failed {
        CheckResult check;
        int count = 0;
    };
    // One entry per step number, added the first time any program fails that step. Because later
    // programs can add steps in a new order, the sort below restores scenario order on ties.
    std::vector<Failed> failed;
    for (const ProgramGrade& g : grades)
        for (const CheckResult& c : checksOf(scenario, g)) {
            if (c.passed) continue;
            auto it = std::find_if(failed.begin(), failed.end(),
                                   [&](const Failed& f) { return f.check.step == c.step; });
            // A new entry starts at 0, and the increment below makes it 1.
            if (it == failed.end()) it = failed.insert(failed.end(), {c, 0});
            ++it->count;
        }
    std::stable_sort(failed.begin(), failed.end(), [](const Failed& a, const Failed& b) {
        // Higher counts come first, and equal counts go by step number. Counts step 7:5, step 4:3
        // and step 2:3 sort as 7, 2, 4.
        return a.count != b.count ? a.count > b.count : a.check.step < b.check.step;
    });
    // Also reached when `grades` is empty.
    if (failed.empty()) {
        out += QStringLiteral("Todas las comprobaciones pasan en todos los programas.\n");
        return out;
    }
    out += QStringLiteral("Comprobaciones que más fallan:\n");
    constexpr std::size_t kMostShown = 5;
    // At most five lines are shown. Each line's "de N" counts every program, and those that did
    // not load count as failing each graded step.
    for (std::size_t i = 0; i < std::min(kMostShown, failed.size()); ++i)
        out += QStringLiteral("  %1: falla en %2 de %3\n")
                   .arg(failed[i].check.title())
                   .arg(failed[i].count)
                   .arg(grades.size());
    return out;
}

QByteArray junitXml(const Scenario& scenario, const std::vector<ProgramGrade>& grades) {
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("testsuites"));
    w.writeAttribute(QStringLiteral("name"),
                     scenario.name.isEmpty() ? fileName(scenario.file) : scenario.name);
    for (const ProgramGrade& g : grades) {
        std::vector<CheckResult> checks = checksOf(scenario, g);
        // A program that did not load is reduced to a single case with step 0, so its suite
        // reports tests="1".
        if (!g.error.isEmpty()) {
            // One case naming why it did not run.
            CheckResult c;
            c.key = QStringLiteral("ensamblado");
            c.got = g.error;
            checks = {c};
        }
        const auto failures = std::count_if(checks.begin(), checks.end(),
                                            [](const CheckResult& c) { return !c.passed; });
        w.writeStartElement(QStringLiteral("testsuite"));
        w.writeAttribute(QStringLiteral("name"), fileName(g.path));
        w.writeAttribute(QStringLiteral("tests"), QString::number(checks.size()));
        w.writeAttribute(QStringLiteral("failures"), QString::number(failures));
        // `errors` is always written as 0; a failure to load is reported as a failure.
        w.writeAttribute(QStringLiteral("errors"), QStringLiteral("0"));
        for (const CheckResult& c : checks) {
            w.writeStartElement(QStringLiteral("testcase"));
            // Step 0 appears only in the single load-error case above.
            w.writeAttribute(QStringLiteral("name"),
                             c.step ? c.title() : QStringLiteral("ensamblado"));
            w.writeAttribute(QStringLiteral("classname"), fileName(g.path));
            if (!c.passed) {
                w.writeStartElement(QStringLiteral("failure"));
                // The attribute holds the teacher's message if there is one, otherwise what was
                // got.
                w.writeAttribute(QStringLiteral("message"),
                                 c.message.isEmpty() ? c.got : c.message);
                // A real check's body has expected, got and the board time; the load-error case
                // has the error alone.
                w.writeCharacters(c.step ? QStringLiteral("esperado: %1\nobtenido: %2\na los %3")
                                               .arg(c.expected, c.got, boardTime(c.seconds))
                                         : c.got);
                w.writeEndElement();
            }
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

QByteArray csv(const Scenario& scenario, const std::vector<ProgramGrade>& grades) {
    QStringList header = {QStringLiteral("programa"), QStringLiteral("puntos"),
                          QStringLiteral("total")};
    // One column per graded step, headed with its position among all steps and its key, for
    // example "paso 3: wait-serial".
    for (std::size_t i = 0; i < scenario.steps.size(); ++i)
        if (scenario.steps[i].graded())
            header << QStringLiteral("paso %1: %2").arg(i + 1).arg(scenario.steps[i].key);
    QString out;
    // `row` quotes each field as needed, joins them with commas and ends the line with CRLF.
    const auto row = [&](const QStringList& fields) {
        QStringList q;
        for (const QString& f : fields)
            q << csvField(f);
        out += q.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    };
    row(header);
    for (const ProgramGrade& g : grades) {
        QStringList fields = {fileName(g.path), QString::number(g.points),
                              QString::number(scenario.totalPoints())};
        // For a program that did not load, `checksOf` gives one cell per graded step in the
        // header's order.
        for (const CheckResult& c : checksOf(scenario, g))
            fields << (c.passed ? QStringLiteral("ok") : QStringLiteral("fallo"));
        row(fields);
    }
    return out.toUtf8();
}

} // namespace vireo::practicals
