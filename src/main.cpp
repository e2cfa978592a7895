// Quelm: program entry point. Seeds the C random generator (from --seed, QUELM_SEED or the clock), installs the
// uncaught-exception handler and runs the application object (MainApplication) on the host: an SDL window by default,
// or headless (the screen composited in memory, audio into the built-in silent output).

#include "Host/Foundation/InstanceLock.h"
#include "Host/Foundation/Log.h"
#include "Host/Foundation/Object.h"
#include "Host/Foundation/Paths.h"
#include "Host/Foundation/ProcessHeap.h"
#include "Host/Foundation/RunLoop.h"
#include "Host/Foundation/SessionBus.h"
#include "Host/Foundation/Termination.h"
#include "Host/UIKit/Application.h"
#include "Host/UIKit/Host.h"
#include "Kernel/ObjectFactory/ObjectFactory.h"
#include "Platform/LaunchChecks.h"
#include "Platform/MainApplication.h"
#include "Platform/TerminationSignals.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

// Kept by hand: an option added to or changed in parseOptions needs its line here too.
void printUsage()
{
    std::puts("usage: quelm [OPTION]...   (an option's value may also follow it as --option=VALUE)\n"
              "  --headless         run without a window (the screen is composited in memory)\n"
              "  --script FILE      feed taps, drags, keys, tilts, waits and screenshots from FILE\n"
              "  --fixed-step       advance every clock by exactly 1/60 s per frame (repeatable runs)\n"
              "  --frames N         quit after N frames (after the script, when one is given)\n"
              "  --quit-after S     quit after S seconds (on the fixed-step clock with --fixed-step)\n"
              "  --screenshots DIR  where the script's screenshots go (made when missing; default: here)\n"
              "  --seed N           seed the game's random draws with N (also QUELM_SEED; default: the clock)\n"
              "  --state ID         start the registered game state ID at once (e.g. createPuzzleAttackState,\n"
              "                     createTestState); the saved game is left as it is\n"
              "  -v, --verbose      log everything (also QUELM_VERBOSE=1); by default only warnings and errors\n"
              "  --version          print the version and quit\n"
              "  -h, --help         print this help and quit\n"
              "\n"
              "script steps, one a line (# starts a comment line):\n"
              "  tap X Y                  touch and release at X Y (points, 0..319 across, 0..479 down)\n"
              "  down X Y | move X Y | up X Y   the parts of a touch\n"
              "  drag X1 Y1 X2 Y2 [S]     touch, move over S seconds (default 0.3), release\n"
              "  rdrag X1 Y1 X2 Y2 [S]    the same with the right mouse button (two fingers)\n"
              "  wheel X Y NOTCHES        turn the mouse wheel over X Y (positive: up)\n"
              "  key NAME                 press a key: left right up down escape return backspace a d\n"
              "  text WORDS...            type the rest of the line into the focused text field\n"
              "  tilt DEGREES             tilt the device: 0 upright, positive to the right (any value,\n"
              "                           taken modulo 360 into -180..180)\n"
              "  orientation N            turn the device: 0 unknown, 1 portrait, 2 upside down,\n"
              "                           3 landscape left, 4 landscape right, 5 face up, 6 face down\n"
              "  wait S                   let S seconds pass\n"
              "  frames N                 let N frames pass\n"
              "  screenshot NAME          save the screen as NAME.png (letters, digits, - _ .)\n"
              "  focus lost|gained        the window loses or regains the focus\n"
              "  quit                     quit as closing the window does\n"
              "\n"
              "keys in a window: F11 or Alt+Enter fullscreen, Ctrl+Q quit; see the README for the rest");
}

// Filled by parseOptions; main adds the seed from the environment when the command line gave none.
struct Options
{
    ui::HostOptions host;
    std::string scriptPath;
    // Negative means not given, here and for quitAfter. parseNumber refuses negative values, so an
    // option cannot produce one.
    long frames = -1;
    double quitAfter = -1;
    // The C random generator's seed; the launch time when none is given.
    bool hasSeed = false;
    unsigned int seed = 0;
    // The factory id of a game state to start instead of the first-launch screens; empty: none.
    std::string startState;
};

// A seed as a whole number (decimal), or false.
bool parseSeed(char const* text, unsigned int& seed)
{
    char* end = nullptr;
    unsigned long const value = std::strtoul(text, &end, 10);
    // Refuses text without digits, text with anything after them ("12x") and values beyond 32
    // bits. The seed is written only once all of this has passed.
    if (!end || end == text || *end != '\0' || value > 0xFFFFFFFFul)
        return false;
    seed = static_cast<unsigned int>(value);
    return true;
}

// Takes a whole text that is a number of at least 0; the final comparison also refuses NaN. The
// value is written even when the result is false, so callers must look at the result first.
bool parseNumber(char const* text, double& value)
{
    char* end = nullptr;
    value = std::strtod(text, &end);
    return end && end != text && *end == '\0' && value >= 0;
}

// False (with a message) on a bad command line.
bool parseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // "--option=value" is "--option value".
        std::string inlineValue;
        // Only arguments beginning with two dashes are split, and at the first equals sign:
        // --script=a=b gives the value "a=b", while -v=1 stays whole and ends up as an unknown
        // option.
        bool const hasInlineValue = arg.rfind("--", 0) == 0 && arg.find('=') != std::string::npos;
        if (hasInlineValue) {
            inlineValue = arg.substr(arg.find('=') + 1);
            arg.erase(arg.find('='));
        }
        bool inlineValueUsed = false;
        // Gives the option's value, from after the equals sign or else from the next argument,
        // which the loop then skips. That argument is taken even if it looks like an option. An
        // inline value lives only for this turn of the loop, so the branches below copy or parse
        // it at once.
        auto value = [&](char const* name) -> char const* {
            if (hasInlineValue) {
                inlineValueUsed = true;
                return inlineValue.c_str();
            }
            if (i + 1 >= argc) {
                std::fprintf(stderr, "quelm: %s needs a value\n", name);
                return nullptr;
            }
            return argv[++i];
        };
        if (arg == "--headless") {
            options.host.headless = true;
        } else if (arg == "--fixed-step") {
            options.host.fixedStep = true;
        } else if (arg == "--script") {
            char const* path = value("--script");
            if (!path)
                return false;
            options.scriptPath = path;
        } else if (arg == "--screenshots") {
            char const* dir = value("--screenshots");
            if (!dir)
                return false;
            options.host.screenshotDirectory = dir;
        } else if (arg == "--frames" || arg == "--quit-after") {
            char const* text = value(arg.c_str());
            double number = 0;
            if (!text)
                return false;
            if (!parseNumber(text, number)) {
                std::fprintf(stderr, "quelm: %s needs a number\n", arg.c_str());
                return false;
            }
            // A fraction is cut off for frames, so --frames 2.9 runs 2, but is kept for the
            // seconds.
            if (arg == "--frames")
                options.frames = long(number);
            else
                options.quitAfter = number;
        } else if (arg == "--seed") {
            char const* text = value("--seed");
            if (!text || !parseSeed(text, options.seed)) {
                std::fprintf(stderr, "quelm: --seed needs a whole number\n");
                return false;
            }
            options.hasSeed = true;
        } else if (arg == "--state") {
            char const* id = value("--state");
            if (!id)
                return false;
            // Checked while parsing, so a mistyped id ends the program before anything is started.
            // Main hashes the same text again to set the state.
            if (!ObjectFactory::Instance().getFunctionByID(onSdbmHashedString(id))) {
                std::fprintf(stderr, "quelm: no game state is registered as %s (the README lists the ids)\n", id);
                return false;
            }
            options.startState = id;
        } else if (arg == "--help" || arg == "-h") {
            printUsage();
            // Leaves at once: arguments after this one are not looked at, and an earlier bad one
            // has already been reported.
            std::exit(0);
        } else if (arg == "--version") {
            std::printf("quelm %s\n", QUELM_VERSION);
            std::exit(0);
        } else if (arg == "--verbose" || arg == "-v") {
            ns::setLogVerbose(true);
        } else {
            std::fprintf(stderr, "quelm: unknown option %s\n", arg.c_str());
            printUsage();
            return false;
        }
        // Catches a value given to a switch, such as --headless=1: no branch asked for it. This
        // has to follow the branches, since they set the flag.
        if (hasInlineValue && !inlineValueUsed) {
            std::fprintf(stderr, "quelm: %s takes no value\n", arg.c_str());
            return false;
        }
    }
    // The script file and --frames end up in one text, so both go through the same parser and the
    // frames count runs after the file's steps.
    std::string script;
    if (!options.scriptPath.empty()) {
        std::error_code error;
        // Asked first because on Linux opening a folder for reading can succeed, which the
        // stream's own check would let through.
        if (std::filesystem::is_directory(options.scriptPath, error)) {
            std::fprintf(stderr, "quelm: the script %s is a folder, not a file\n", options.scriptPath.c_str());
            return false;
        }
        std::ifstream in(options.scriptPath);
        if (!in) {
            std::fprintf(stderr, "quelm: cannot read the script %s\n", options.scriptPath.c_str());
            return false;
        }
        std::ostringstream text;
        text << in.rdbuf();
        // The added line break keeps the steps appended below off a last line that has none: "wait
        // 2" with --frames 10 becomes "wait 2", "frames 10", "quit". It also makes an empty file's
        // text non-empty, so that it is still parsed.
        script = text.str() + "\n";
    }
    if (options.frames >= 0)
        script += "frames " + std::to_string(options.frames) + "\nquit\n";
    if (!script.empty()) {
        std::string error;
        options.host.script = ui::HeadlessScript::parse(script, &error);
        // Without a file the text can only have come from --frames, so the message names that
        // option instead.
        if (!options.host.script) {
            std::fprintf(stderr, "quelm: %s: %s\n",
                         options.scriptPath.empty() ? "--frames" : options.scriptPath.c_str(), error.c_str());
            return false;
        }
        // A script without a quit step keeps the program running afterwards.
        options.host.quitAfterScript = false;
    }
    std::error_code error;
    std::filesystem::create_directories(options.host.screenshotDirectory, error);
    // A folder that exists already is no error to create_directories. The second test makes sure
    // that what stands there is a folder, and explains the "not a folder" wording when there is no
    // error code.
    if (error || !std::filesystem::is_directory(options.host.screenshotDirectory)) {
        std::fprintf(stderr, "quelm: cannot make the screenshot folder %s: %s\n",
                     options.host.screenshotDirectory.c_str(), error ? error.message().c_str() : "not a folder");
        return false;
    }
    return true;
}

// Looks for a quit step anywhere in the script. The one that --frames appends counts as well, so
// main need not ask about --frames separately.
bool scriptQuits(ui::HostOptions const& host)
{
    if (!host.script)
        return false;
    for (ui::ScriptStep const& step : host.script->steps())
        if (step.kind == ui::ScriptStep::Kind::Quit)
            return true;
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    ns::configureProcessHeap();
    ns::markMainThread();
    // Before any thread: it may set an environment variable.
    ns::preventSessionBusAutolaunch();
    // Declared before the other objects here, so it is destroyed after them when main returns.
    ns::AutoreleasePool pool;
    ns::installUncaughtExceptionHandler();
    // Past a file-size limit (ulimit -f) a write fails with EFBIG instead of killing the
    // program mid-save: the save then fails cleanly, keeps the old files and says so.
    std::signal(SIGXFSZ, SIG_IGN);

    Options options;
    // Status 2 stands for a bad command line or seed; the launch checks and the instance lock
    // further down give 1.
    if (!parseOptions(argc, argv, options))
        return 2;
    // Boards draw from the C random generator: a fixed seed (with --fixed-step) repeats a
    // scripted game exactly.
    if (!options.hasSeed) {
        char const* env = std::getenv("QUELM_SEED");
        // Read only when --seed is absent, so the option wins and a bad variable then does no
        // harm. An empty variable counts as unset.
        if (env && *env && !parseSeed(env, options.seed)) {
            std::fprintf(stderr, "quelm: QUELM_SEED needs a whole number\n");
            return 2;
        }
        options.hasSeed = env && *env;
    }
    // Has to come before the application is made and run, since draws made earlier would not
    // follow the seed.
    std::srand(options.hasSeed ? options.seed : static_cast<unsigned>(std::time(nullptr)));
    if (std::string const warning = checkAudioDriver(); !warning.empty())
        std::fprintf(stderr, "quelm: %s\n", warning.c_str());
    // The last argument 0 leaves a driver that is already set in the environment as it is.
    if (options.host.headless)
        setenv("QUELM_AUDIO_DRIVER", "dummy", 0);
    // Mesa's loader prints its own warnings when a driver will not load; the launch check below
    // says in one line what failed (EGL_LOG_LEVEL set by the user still wins).
    setenv("EGL_LOG_LEVEL", "fatal", 0);
    // The argument says whether a window is wanted. An empty message means that nothing stands in
    // the way; otherwise the problem is reported and the program ends before it takes the lock.
    if (LaunchProblem const problem = launchProblem(!options.host.headless); !problem.message.empty()) {
        reportLaunchProblem(problem);
        return 1;
    }
    // Before the notice below: whoever reads it may stop the run at once, and the run must still
    // save and quit rather than die.
    installTerminationSignals();
    // Only a notice: the run goes on. A negative quitAfter means that the option was not given, so
    // --quit-after 0 counts as an end.
    if (options.host.headless && !scriptQuits(options.host) && options.quitAfter < 0)
        std::fputs("quelm: this headless run has no end (no quit step, --frames or --quit-after): stop it with "
                   "Ctrl+C\n",
                   stderr);
    // A second program on the same state folder would save over this one's files.
    std::string lockError;
    // Kept in a local of main for the whole run. It is declared before the application and so
    // released after it, which keeps the folder locked while the application is being destroyed.
    std::unique_ptr<ns::InstanceLock> const instanceLock =
        ns::InstanceLock::acquire(ns::userStateDirectory(), &lockError);
    if (!instanceLock) {
        std::fprintf(stderr, "quelm: %s\n", lockError.c_str());
        return 1;
    }

    ns::Ref<MainApplication> application = ns::make<MainApplication>();
    // Set before applicationMain runs the application; without --state this call is left out.
    if (!options.startState.empty())
        application->setStartState(onSdbmHashedString(options.startState.c_str()));
    // Holds the application by reference, so it is declared after it and destroyed before it.
    TerminationSignalWatch const signalWatch([&application] { application->terminate(); });
    if (options.quitAfter >= 0)
        ns::RunLoop::main().postAfter(options.quitAfter, [&application] { application->terminate(); });

    // Runs until the application ends, and its result becomes the exit status. The callbacks above
    // refer to locals of main, which stay alive during this call.
    return ui::applicationMain(*application, options.host);
}
