/*
 * Lists the probes of the probe file, one tab-separated line per probe numbered from 1, with
 * lengths in metres unless "--unit ft" is given. Problems with the probe file go to stderr, and
 * the listing that can be made still follows.
 */
#include "CliCommand.h"

#include "download/core/ProbeList.h"

#include <cstdio>

namespace {

const char kUsage[] = "[--unit m|ft]";

int runProbes(const QStringList &args, ConsoleUserInterface &)
{
    bool metres = true;
    if (!args.isEmpty()) {
        // The only arguments accepted are none at all, "--unit m" or "--unit ft", in that exact
        // order. Anything else prints the usage.
        if (args.size() != 2 || args[0] != u"--unit" || (args[1] != u"m" && args[1] != u"ft")) {
            std::fprintf(stderr, "usage: korvalis-cli probes %s\n", kUsage);
            return kExitUsage;
        }
        metres = args[1] == u"m";
    }
    // Numbered from 1, as --probe of korvalis-cli download counts them.
    int number = 0;
    const QString probeFile = probeFilePath();
    // A problem reading the file is reported but does not stop the listing, and the exit code
    // stays kExitOk.
    if (const QString problem = readProbeFile(probeFile).problem; !problem.isEmpty())
        std::fprintf(stderr, "%s\n", problem.toLocal8Bit().constData());
    for (const ProbeListItem &item : fillProbeList(probeFile, metres))
        std::printf("%d\t%s\n", ++number, item.text.toLocal8Bit().constData());
    return kExitOk;
}

} // namespace

const CliCommand kProbesCommand = {"probes", kUsage, runProbes};
