/*
 * Builds, links and runs one Qt test slot that always passes.
 */
#include <QtTest>
class Smoke : public QObject { Q_OBJECT private slots: void builds() { QVERIFY(true); } };
QTEST_GUILESS_MAIN(Smoke)
#include "tst_smoke.moc"
