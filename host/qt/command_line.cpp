// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/qt/command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QStandardPaths>
#include <QStringList>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "host/qt/dialogs/first_save_folder.h"
#include "host/qt/services/bus_names.h"

namespace {

// Answers or applies the process's options before the program runs. HandleCommandLine parses the
// arguments and lets help, version or send end the process with an exit status; otherwise it
// reports what it ignores, may change the working folder and returns nothing. Sending checks the
// message name, finds a running instance on the session bus and calls the matching method there.
// Complaints go to stderr, while the help and version texts go to stdout.
void Say(const std::string& line) {
    std::fprintf(stderr, "parvane: %s\n", line.c_str());
}

QString QtString(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// The separator goes in front of each name but the first, so two names a and b give "a, b".
std::string MessageNames(const pm::MessageInterface& interface) {
    std::string names;
    for (const pm::InterfaceMessage& m : interface.messages) names += (names.empty() ? "" : ", ") + std::string(m.name);
    return names;
}

void PrintHelp(const pm::MessageInterface& interface) {
    std::string help =
        "Usage: parvane [--own-folder]\n"
        "       parvane --send NAME\n"
        "A clipboard viewer: its window mirrors the text on the clipboard.\n"
        "\n"
        "  -h, --help      show this help and exit\n"
        "  -v, --version   show the version and exit\n"
        "  --own-folder    run in Parvane's own folder, $XDG_CONFIG_HOME/parvane\n"
        "                  (created when missing), instead of the current folder;\n"
        "                  the desktop menu starts Parvane this way\n"
        "  --send NAME     ask the running Parvane to do one thing, then exit;\n"
        "                  NAME is one of:\n";
    for (const pm::InterfaceMessage& m : interface.messages) {
        std::string name(m.name);
        // Pads names to an 18-column field: a 5-letter name gets 13 spaces. A name of 18 or more
        // gets one space, which also keeps the unsigned subtraction from wrapping.
        help +=
            "      " + name + std::string(name.size() < 18 ? 18 - name.size() : 1, ' ') + std::string(m.what) + "\n";
    }
    help +=
        "\n"
        "Parvane keeps its settings in PRVN.INI in the folder it runs in.\n";
    std::fputs(help.c_str(), stdout);
}

// The bus name of the Parvane to send to: the plain name, else the oldest
// (lowest process id) of the names with a process id appended.
QString RunningParvane(QDBusConnection& bus) {
    // The caller must have checked that the bus is connected, as this pointer is used untested.
    QDBusConnectionInterface* names = bus.interface();
    const QString plain = QtString(kBusName);
    if (names->isServiceRegistered(plain)) return plain;
    const QString prefix = plain + QtString(kBusNamePidSeparator);
    QString oldest;
    qulonglong oldestPid = 0;
    // A failed call yields an empty list, so it ends like finding no instance: with an empty name.
    for (const QString& name : names->registeredServiceNames().value()) {
        if (!name.startsWith(prefix)) continue;
        bool number = false;
        const qulonglong pid = name.mid(prefix.size()).toULongLong(&number);
        // With suffixes 1200, 950 and abc, 1200 is taken first, 950 replaces it and abc is skipped
        // as no number. The isEmpty test admits the first candidate, since no process id is below
        // the initial 0.
        if (number && (oldest.isEmpty() || pid < oldestPid)) {
            oldest = name;
            oldestPid = pid;
        }
    }
    return oldest;
}

int Send(const QString& name, char* program, const pm::MessageInterface& interface) {
    // Looked up before the bus is touched, so a mistyped name gets the list of names even when
    // nothing is running.
    const pm::InterfaceMessage* message = FindInterfaceMessage(interface, name.toStdString());
    if (!message) {
        Say("there is no message named '" + name.toStdString() + "'; the names are: " + MessageNames(interface));
        return 1;
    }
    // QCoreApplication keeps references to argc and argv, so both are declared before it and
    // outlive it. It is given the program name alone, and so never sees the options.
    int argc = 1;
    char* argv[] = {program, nullptr};
    const QCoreApplication app(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        Say("no session bus to reach a running Parvane on: " + bus.lastError().message().toStdString());
        return 1;
    }
    const QString target = RunningParvane(bus);
    if (target.isEmpty()) {
        Say("no Parvane is running on this session bus");
        return 1;
    }
    const QDBusMessage call = QDBusMessage::createMethodCall(target, QtString(kObjectPath), QtString(kInterfaceName),
                                                             QtString(message->method));
    // Blocks for at most 10 seconds; a timeout also comes back as an error message and takes the
    // failure path below.
    const QDBusMessage reply = bus.call(call, QDBus::Block, 10000);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        Say(target.toStdString() + " did not take '" + name.toStdString() + "': " + reply.errorMessage().toStdString());
        return 1;
    }
    return 0;
}

// The settings go where the process runs, so a start from the menu (whose
// current folder is the home folder or /) gets a folder of its own instead.
void EnterOwnFolder() {
    // The generic location has no application name added, so "parvane" is appended here: with the
    // usual default this gives ~/.config/parvane.
    const std::filesystem::path folder =
        std::filesystem::path(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString()) /
        "parvane";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // Each step runs only if the one before it succeeded. The folder is noted only once the
    // process is really in it, because FileDialogFolder treats a noted folder specially.
    if (!error) std::filesystem::current_path(folder, error);
    if (!error) NoteOwnFolder(folder.string());
    if (error)
        Say("cannot use the folder " + folder.string() + " (" + error.message() + "); running in the current folder");
}

// Each unknown option as the user typed it (--bogus, -bogus), in the order
// typed: the parser names them without their dashes or value.
std::vector<QString> UnknownOptionsAsTyped(const QCommandLineParser& parser, const QStringList& arguments) {
    std::vector<QString> typed;
    // Starts past the program name and is kept between names, so a repeated option matches its own
    // occurrence: "--bogus=1 -bogus" gives "--bogus", then "-bogus".
    qsizetype next = 1;
    for (const QString& name : parser.unknownOptionNames()) {
        // The spelling reported if the search finds no match.
        QString found = QStringLiteral("--") + name;
        // A bare "--" ends the options; what follows it is positional, even when it begins with a
        // dash.
        for (; next < arguments.size() && arguments[next] != QStringLiteral("--"); ++next) {
            const QString option = arguments[next].section(u'=', 0, 0);
            if (option == QStringLiteral("--") + name || option == QStringLiteral("-") + name) {
                found = option;
                ++next;
                break;
            }
        }
        typed.push_back(found);
    }
    return typed;
}

}  // namespace

std::optional<int> HandleCommandLine(int argc, char** argv, const pm::MessageInterface& interface) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);

    QCommandLineParser parser;
    // By default "-bogus" would be read as the separate letters b, o, g, u and s. This mode keeps
    // it one word, and makes "-help" work like "--help".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    const QCommandLineOption send(QStringLiteral("send"), QString(), QStringLiteral("name"));
    const QCommandLineOption ownFolder(QStringLiteral("own-folder"));
    parser.addOptions({help, version, send, ownFolder});
    // Unlike process(), parse() neither prints nor exits on an error, so unknown options can be
    // reported below and the program still run.
    parser.parse(arguments);

    // The order of these tests decides between combined options: help beats version, and version
    // beats send. Since each returns, ignored arguments are not reported beside them.
    if (parser.isSet(help)) {
        PrintHelp(interface);
        return 0;
    }
    if (parser.isSet(version)) {
        std::printf("Parvane %s\n", PARVANE_VERSION);
        return 0;
    }
    if (parser.isSet(send)) return Send(parser.value(send), argv[0], interface);
    for (const QString& option : UnknownOptionsAsTyped(parser, arguments))
        Say("ignoring the unknown option '" + option.toStdString() + "'");
    for (const QString& argument : parser.positionalArguments())
        Say("ignoring the argument '" + argument.toStdString() + "'");
    if (parser.isSet(ownFolder)) EnterOwnFolder();
    return std::nullopt;
}
