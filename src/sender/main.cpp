// pathwick-open, what the desktop entry runs with the links it is given: it hands plain links to
// the running Pathwick over the session bus, which starts Pathwick when it is not running, and
// waits until they are delivered. The call itself finds out whether Pathwick holds the name: a
// program that serves no such call answers it with an error and keeps nothing. Starting the toolkit for that cost a link more than all the
// rest of its way. Everything else (no arguments, options, files, texts that are no links, no
// session bus, a bus name held by a program that is not Pathwick) goes to the full pathwick,
// which does and says what it always has: the command line has one meaning, whichever of the
// two is run.

#include "texts/LanguageChoice.h"
#include "texts/PseudoText.h"
#include "texts/QmCatalog.h"
#include "texts/Utf8.h"

#include <systemd/sd-bus.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <vector>

#include <dirent.h>

namespace {

constexpr const char *kService = "com.zorvet.Pathwick";
constexpr const char *kObject = "/com/zorvet/Pathwick";
constexpr const char *kInterface = "com.zorvet.Pathwick";
// As long as the full client waits: long enough for the bus to start the service.
constexpr uint64_t kTimeoutMicroseconds = 30'000'000;
// The one message of the program's own that this one prints, in the program's words and
// context, so that it is found in the same translations.
constexpr const char *kTextContext = "main";
constexpr const char *kLinksUndelivered = "could not hand the links to Pathwick: %1";
// What the service says of a text it refused, one line each; the other links were opened.
constexpr std::string_view kRefused = "Not an absolute URL: ";
// What Qt's bus library says of a call that got no answer, in time or at all.
constexpr const char *kNoReply =
    "Did not receive a reply. Possible causes include: the remote application did not send a reply, the message bus "
    "security policy blocked the reply, the reply timeout expired, or the network connection was broken.";
// Larger than any translation of this program; a file past it is none of its.
constexpr off_t kMaxCatalogBytes = 16 << 20;

std::string environment(const char *name)
{
    const char *value = std::getenv(name);
    return value ? value : "";
}

std::string folderOf(const std::string &path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::string canonical(const std::string &path)
{
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

// The full program: beside this one in a build, in bin/ of the same prefix once installed.
std::string fullProgram()
{
    const std::string here = folderOf(canonical("/proc/self/exe"));
    for (const std::string &candidate : {here + "/pathwick", here + "/" PATHWICK_PROGRAM_FROM_SENDER}) {
        if (::access(candidate.c_str(), X_OK) == 0)
            return canonical(candidate);
    }
    return here + "/" PATHWICK_PROGRAM_FROM_SENDER;
}

[[noreturn]] void handOn(char **argv)
{
    std::string program = fullProgram();
    argv[0] = program.data();
    ::execv(program.c_str(), argv);
    std::fprintf(stderr, "pathwick: cannot run %s: %s\n", program.c_str(), std::strerror(errno));
    std::exit(1);
}

bool hasScheme(std::string_view text)
{
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (text.empty() || !letter(text.front()))
        return false;
    for (size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ':')
            return true;
        if (!letter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '.' && c != '-')
            return false;
    }
    return false;
}

// A text the full program would take as a link and nothing else: no option, valid UTF-8, a
// scheme, and no file of that name (an existing file wins over a name that looks like a link).
// A dot segment is left to the full program, whose path cleaning would resolve it.
bool plainLink(std::string_view text, const std::string &workingDirectory)
{
    if (text.empty() || text.front() == '-' || !Utf8::decode(text) || !hasScheme(text)
        || text.find("/.") != std::string_view::npos)
        return false;
    const std::string path = workingDirectory + "/" + std::string(text);
    return ::access(path.c_str(), F_OK) != 0;
}

// Regular files only, opened without blocking and read up to a bound, as every file of others.
std::optional<std::string> readBounded(const std::string &path, off_t maxBytes)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    std::optional<std::string> bytes;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= maxBytes) {
        std::string read(size_t(info.st_size), '\0');
        size_t done = 0;
        while (done < read.size()) {
            const ssize_t got = ::read(fd, read.data() + done, read.size() - done);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            done += size_t(got);
        }
        if (done == read.size())
            bytes = std::move(read);
    }
    ::close(fd);
    return bytes;
}

std::vector<std::string> split(const std::string &list)
{
    std::vector<std::string> parts;
    for (size_t start = 0; start <= list.size();) {
        const size_t end = std::min(list.find(':', start), list.size());
        if (end > start)
            parts.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

bool isFolder(const std::string &path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Where the program looks for its translations, in its order: the XDG data folders'
// pathwick/translations (the user's own first), then share/pathwick/translations beside the
// full program's folder.
std::vector<std::string> translationFolders()
{
    std::string home = environment("XDG_DATA_HOME");
    if (home.empty() || home.front() != '/')
        home = environment("HOME") + "/.local/share";
    std::vector<std::string> data{home};
    std::vector<std::string> system = split(environment("XDG_DATA_DIRS"));
    std::erase_if(system, [](const std::string &dir) { return dir.front() != '/'; });
    if (system.empty())
        system = {"/usr/local/share", "/usr/share"};
    data.insert(data.end(), system.begin(), system.end());
    const std::string beside = canonical(folderOf(fullProgram()) + "/../share");
    if (!beside.empty())
        data.push_back(beside);
    std::vector<std::string> folders;
    for (std::string dir : data) {
        while (dir.size() > 1 && dir.back() == '/')
            dir.pop_back();
        dir += "/pathwick/translations";
        if (isFolder(dir) && std::find(folders.begin(), folders.end(), dir) == folders.end())
            folders.push_back(dir);
    }
    return folders;
}

std::vector<std::string> availableLanguages(const std::vector<std::string> &folders)
{
    std::vector<std::string> languages{"en_XA"};
    for (const std::string &folder : folders) {
        const std::unique_ptr<DIR, int (*)(DIR *)> dir(::opendir(folder.c_str()), ::closedir);
        if (!dir)
            continue;
        while (const dirent *entry = ::readdir(dir.get())) {
            const std::string_view name = entry->d_name;
            if (name.size() > 12 && name.starts_with("pathwick_") && name.ends_with(".qm")) {
                const std::string language(name.substr(9, name.size() - 12));
                if (std::find(languages.begin(), languages.end(), language) == languages.end())
                    languages.push_back(language);
            }
        }
    }
    return languages;
}

// `source` in the language the program would speak here.
std::string translated(const char *context, const char *source)
{
    const std::vector<std::string> folders = translationFolders();
    const std::string language = LanguageChoice::choose(LanguageChoice::requested(environment), availableLanguages(folders));
    if (language.empty())
        return source;
    if (language == "en_XA")
        return Utf8::encode(PseudoText::of(*Utf8::decode(source), PseudoText::isAsciiLetterOrNumber));
    for (const std::string &folder : folders) {
        const std::optional<std::string> catalog = readBounded(folder + "/pathwick_" + language + ".qm", kMaxCatalogBytes);
        if (!catalog || !QmCatalog::isCatalog(*catalog))
            continue;
        return QmCatalog::translate(*catalog, context, source).value_or(source);
    }
    return source;
}

uint64_t monotonicMicroseconds()
{
    timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return uint64_t(now.tv_sec) * 1'000'000 + uint64_t(now.tv_nsec) / 1000;
}

void fail(const std::string &message)
{
    std::fprintf(stderr, "pathwick: %s\n", message.c_str());
}

struct BusFree {
    void operator()(sd_bus *bus) const { sd_bus_flush_close_unref(bus); }
};
struct MessageFree {
    void operator()(sd_bus_message *message) const { sd_bus_message_unref(message); }
};
using Bus = std::unique_ptr<sd_bus, BusFree>;
using Message = std::unique_ptr<sd_bus_message, MessageFree>;

// The answer to a call: its reply, or the error it got and whether the error came over the bus.
struct Answer {
    Message reply;
    std::string errorName;
    std::string errorText; // the error's message, else its name, as the full client shows it
    bool remote = false;
    bool sent = false; // false: the call never left, and nothing can have been delivered
    bool ok() const { return reply != nullptr; }
};

Answer call(sd_bus *bus, const char *interface, const char *method,
            const std::function<int(sd_bus_message *)> &arguments)
{
    Answer answer;
    sd_bus_message *made = nullptr;
    if (sd_bus_message_new_method_call(bus, &made, kService, kObject, interface, method) < 0) {
        answer.errorText = kNoReply;
        return answer;
    }
    const Message message(made);
    if (arguments(message.get()) < 0) {
        answer.errorText = kNoReply;
        return answer;
    }
    // Waited for by hand rather than with sd_bus_call, which tells an error reply from one of its
    // own making only by its text.
    uint64_t cookie = 0;
    if (sd_bus_send(bus, message.get(), &cookie) < 0) {
        answer.errorText = kNoReply;
        return answer;
    }
    answer.sent = true;
    struct Wait {
        uint64_t cookie;
        Message reply;
    } wait{cookie, nullptr};
    const auto onReply = [](sd_bus_message *m, void *data, sd_bus_error *) -> int {
        auto *w = static_cast<Wait *>(data);
        uint64_t replyCookie = 0;
        if (sd_bus_message_get_reply_cookie(m, &replyCookie) >= 0 && replyCookie == w->cookie && !w->reply) {
            w->reply.reset(sd_bus_message_ref(m));
            return 1;
        }
        return 0;
    };
    sd_bus_add_filter(bus, nullptr, onReply, &wait);
    const uint64_t deadline = monotonicMicroseconds() + kTimeoutMicroseconds;
    while (!wait.reply) {
        const int processed = sd_bus_process(bus, nullptr);
        if (processed < 0)
            break;
        if (processed > 0)
            continue;
        const uint64_t now = monotonicMicroseconds();
        if (now >= deadline || sd_bus_wait(bus, deadline - now) < 0)
            break;
    }
    if (!wait.reply) {
        answer.errorText = kNoReply;
        return answer;
    }
    if (sd_bus_message_is_method_error(wait.reply.get(), nullptr)) {
        const sd_bus_error *error = sd_bus_message_get_error(wait.reply.get());
        answer.remote = true;
        answer.errorName = error && error->name ? error->name : "";
        answer.errorText = error && error->message && *error->message ? error->message : answer.errorName;
        return answer;
    }
    answer.reply = std::move(wait.reply);
    return answer;
}

// Errors that say the links went nowhere because no Pathwick holds the name: nobody (and
// nothing the bus could start), or a program that serves no such call. The full program sees to
// those, as it always has: it names such a program, or says why the bus could not start one.
bool notPathwicksAnswer(const Answer &answer)
{
    static constexpr std::string_view nobody[] = {
        "org.freedesktop.DBus.Error.ServiceUnknown", "org.freedesktop.DBus.Error.NameHasNoOwner",
        "org.freedesktop.DBus.Error.UnknownMethod",  "org.freedesktop.DBus.Error.UnknownInterface",
        "org.freedesktop.DBus.Error.UnknownObject",
    };
    const std::string_view name = answer.errorName;
    return answer.remote
        && (std::find(std::begin(nobody), std::end(nobody), name) != std::end(nobody)
            || name.starts_with("org.freedesktop.DBus.Error.Spawn."));
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2)
        handOn(argv);
    char cwd[PATH_MAX];
    if (!::getcwd(cwd, sizeof cwd))
        handOn(argv);
    std::vector<char *> links;
    for (int i = 1; i < argc; ++i) {
        if (!plainLink(argv[i], cwd))
            handOn(argv);
        links.push_back(argv[i]);
    }
    links.push_back(nullptr);
    // The focus token that whoever started this command gave it, for the browser that opens the links.
    std::string token = environment("XDG_ACTIVATION_TOKEN");
    if (token.empty())
        token = environment("DESKTOP_STARTUP_ID");
    if (!Utf8::decode(token))
        handOn(argv);

    sd_bus *opened = nullptr;
    if (sd_bus_open_user(&opened) < 0)
        handOn(argv);
    const Bus bus(opened);
    // Connected and greeted by the bus, or no session bus to speak of: the full program says so.
    const char *unique = nullptr;
    if (sd_bus_get_unique_name(bus.get(), &unique) < 0)
        handOn(argv);

    const auto withLinks = [&](sd_bus_message *m) { return sd_bus_message_append_strv(m, links.data()); };
    Answer answer;
    if (!token.empty()) {
        answer = call(bus.get(), kInterface, "OpenURLsWithPlatformData", [&](sd_bus_message *m) {
            const int r = withLinks(m);
            return r < 0 ? r
                         : sd_bus_message_append(m, "a{sv}", 2, "activation-token", "s", token.c_str(),
                                                 "desktop-startup-id", "s", token.c_str());
        });
    }
    // A Pathwick from before focus tokens still takes the links.
    if (token.empty() || answer.errorName == "org.freedesktop.DBus.Error.UnknownMethod")
        answer = call(bus.get(), kInterface, "OpenURLs", withLinks);
    if (answer.ok())
        return 0;
    if (!answer.sent || notPathwicksAnswer(answer))
        handOn(argv);
    if (std::string_view(answer.errorText).starts_with(kRefused)) {
        for (size_t start = 0; start <= answer.errorText.size();) {
            const size_t end = std::min(answer.errorText.find('\n', start), answer.errorText.size());
            fail(answer.errorText.substr(start, end - start));
            start = end + 1;
        }
        return 1;
    }
    std::string message = translated(kTextContext, kLinksUndelivered);
    if (const size_t marker = message.find("%1"); marker != std::string::npos)
        message.replace(marker, 2, answer.errorText);
    fail(message);
    return 1;
}
