// set-blast: the blast's facts that File > Blast Information keeps with a set.
#include "CliDataSetCommand.h"

#include "dataset/BlastInfo.h"
#include "dataset/DataSet.h"
#include "common/ConsoleUserInterface.h"
#include "common/GeneralUtils.h"
#include "common/KvError.h"
#include "datafiles/SetWriteLock.h"

#include <QFileInfo>

#include <cstdio>

namespace {

constexpr char kUsage[] = "SET [--site T] [--blast T] [--hole T] [--explosive T] [--diameter MM] "
                          "[--charge-length L] [--primer T] [--decks T] [--stemming T] [--probe-type T] "
                          "[--operator T] [--date T] [--notes T]";

// Bad input changes nothing and fails like a refused edit: exit 1.
int refuse(const QString &reason)
{
    std::fprintf(stderr, "korvalis-cli set-blast: %s\nusage: korvalis-cli set-blast %s\n",
                 reason.toLocal8Bit().constData(), kUsage);
    return kExitFailed;
}

int setBlast(const QStringList &args, ConsoleUserInterface &console)
{
    std::vector<CliOption> options;
    for (const BlastFieldInfo &f : blastFields())
        options.push_back({f.option, CliValue::Text, false});
    CliArguments arguments;
    const QString reason = CliArguments::parse(options, args, arguments);
    if (!reason.isEmpty())
        return refuse(reason);

    std::vector<BlastChange> changes;
    for (const BlastFieldInfo &f : blastFields()) {
        if (!arguments.isSet(f.option))
            continue;
        const QString value = arguments.text(f.option);
        const QString refusal = blastValueRefusal(f.field, value);
        if (!refusal.isEmpty())
            return refuse(QStringLiteral("--%1: %2").arg(QLatin1String(f.option), refusal));
        changes.push_back({f.field, value});
    }
    if (changes.empty())
        return refuse(QStringLiteral("give at least one fact to keep"));

    CliUserInterface ui(console);
    // A set that cannot be changed says so once, before the opening's read-only notice.
    if (const QString refusal = SetWriteLock::writeRefusal(arguments.setPath());
        QFileInfo(arguments.setPath()).isFile() && !refusal.isEmpty()) {
        showMessage(ui, refusal);
        return kExitFailed;
    }
    try {
        // Opened only to know it is a data set; the facts go straight to its settings file.
        CliSession session(ui);
        if (!session.open(arguments.setPath(), SetAccess::Inspect))
            return kExitFailed;
        writeBlastInfo(session.dataSet().settingsFileName(), changes);
        return kExitOk;
    } catch (const KvError &error) {
        ui.releaseMessages();
        showMessage(ui, error.description());
    } catch (const std::exception &error) {
        ui.releaseMessages();
        showMessage(ui, QString::fromLocal8Bit(error.what()));
    }
    return kExitFailed;
}

} // namespace

const CliCommand kSetBlastCommand = {"set-blast", kUsage, setBlast};
