// The update check without a window: the proxy rule, the version compare,
// the update file, and real fetches from a server on loopback, directly and
// through tinyproxy.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <map>

#include "LoopbackServers.h"
#include "picture/Error.h"
#include "update/UpdateCheck.h"

namespace corvellin {
namespace {

using testing::ClosedLoopbackPort;
using testing::HttpReply;
using testing::LoopbackHttpServer;
using testing::ScopedEnv;
using testing::TempFolder;

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

// ---- Proxy rule ----------------------------------------------------------------

TEST(ProxyForScheme, SystemProxyStrings) {
    struct Case {
        const char* system;
        const char* host;
        int port;
        bool unusable;  // names a proxy that cannot be reached: the check fails
    };
    const Case cases[] = {
        {"proxy:8080", "proxy", 8080, false},
        {"http=proxy:3128;https=proxy:3129", "proxy", 3128, false},
        {"ftp=a:21;http=b:8080;https=c:443", "b", 8080, false},
        {"http=b:8080", "b", 8080, false},
        {"proxy", "", 0, false},
        {"proxy:abc", "proxy", 0, false},
        // No "http=": the list is taken whole and its first colon decides.
        {"https=proxy:3129;ftp=proxy:21", "https=proxy", 0, false},
        {"", "", 0, false},
        {"proxy:", "proxy", 0, false},
        {"proxy:0", "proxy", 0, false},
        {"127.0.0.1:3128", "127.0.0.1", 3128, false},
        {"proxy:65535", "proxy", 65535, false},
        // A port without a host, or beyond 65535, never becomes a direct connection.
        {"proxy:65536", "proxy", 0, true},
        {"proxy:70000", "proxy", 0, true},
        {":8080", "", 0, true},
        {"http=:3128;https=c:443", "", 0, true},
        // IPv6 addresses in brackets.
        {"[::1]:3128", "::1", 3128, false},
        {"ftp=a:21;http=[::1]:8080", "::1", 8080, false},
        {"[::1]", "::1", 0, false},
        {"[::1]:abc", "::1", 0, false},
        {"[::1]:70000", "::1", 0, true},
        {"[]:3128", "", 0, true},
        {"[::1:3128", "", 0, true},
        {"[::1]3128", "", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.system);
        const ProxyAddress proxy = ProxyForScheme("http", c.system);
        EXPECT_EQ(proxy.host, c.host);
        EXPECT_EQ(proxy.port, c.port);
        EXPECT_EQ(proxy.unusable, c.unusable);
    }
}

TEST(QuerySystemProxy, EnvironmentNormalisedToHostPort) {
    struct Case {
        const char* lower;  // http_proxy (nullptr: unset)
        const char* upper;  // HTTP_PROXY
        const char* expected;
    };
    const Case cases[] = {
        {"http://proxy.example:3128/", nullptr, "proxy.example:3128"},
        {"proxy.example:3128", nullptr, "proxy.example:3128"},
        {"  http://proxy:8080  ", nullptr, "proxy:8080"},
        {"http://user:secret@proxy:8080/path", nullptr, "proxy:8080"},
        {"HTTPS://proxy:443", nullptr, "proxy:443"},
        {nullptr, "http://upper:3129/", "upper:3129"},
        {"http://lower:1/", "http://upper:2/", "lower:1"},
        // An empty lower-case variable gives way to the upper-case one.
        {"", "upper:2", "upper:2"},
        {"http://proxy", nullptr, "proxy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lower ? c.lower : "(unset)") + " / " + (c.upper ? c.upper : "(unset)"));
        ScopedEnv lower("http_proxy", c.lower);
        ScopedEnv upper("HTTP_PROXY", c.upper);
        EXPECT_EQ(QuerySystemProxy(), c.expected);
    }
}

// GNOME's manual proxy through GSettings, in a keyfile backend of our own.
TEST(QuerySystemProxy, GnomeManualProxyWhenEnvironmentHasNone) {
    TempFolder config;
    std::filesystem::create_directories(config.path() + "/glib-2.0/settings");
    testing::WriteText(config.path() + "/glib-2.0/settings/keyfile",
                       "[system/proxy]\nmode='manual'\n\n[system/proxy/http]\nhost='proxy.gnome'\nport=3130\n");
    ScopedEnv backend("GSETTINGS_BACKEND", "keyfile");
    ScopedEnv home("XDG_CONFIG_HOME", config.path().c_str());
    ScopedEnv lower("http_proxy", nullptr);
    ScopedEnv upper("HTTP_PROXY", nullptr);
    EXPECT_EQ(QuerySystemProxy(), "proxy.gnome:3130");
    const ProxyAddress proxy = ProxyForScheme("http");
    EXPECT_EQ(proxy.host, "proxy.gnome");
    EXPECT_EQ(proxy.port, 3130);
    // The environment comes first.
    ScopedEnv env("http_proxy", "http://env:1/");
    EXPECT_EQ(QuerySystemProxy(), "env:1");
}

// ---- Version compare -------------------------------------------------------------

TEST(IsNewerVersion, ComparedAsStringsByCharacterCode) {
    struct Case {
        const char* version;
        bool newer;
    };
    const Case cases[] = {
        {"2011.2.6", true},   {"2011.10.0", false}, {"2011.2.50", false}, {"2011.2.500", true},
        {"2011.3.1", true},   {"2011.2.5", false},  {"", false},          {"2012", true},
        {"2011.2.49", false}, {"2011.2.50 ", true}, {"\xC3\xA9", true},   {"2011.2.5/", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        EXPECT_EQ(IsNewerVersion(c.version), c.newer);
    }
}

TEST(IsWebAddress, OnlyHttpAndHttpsAddressesWithAHost) {
    EXPECT_TRUE(IsWebAddress("http://www.corvellin-photo.com/download"));
    EXPECT_TRUE(IsWebAddress("HTTPS://host/x?y=1"));
    for (const char* url : {"file:///etc/passwd", "/usr/bin/xterm", "javascript:alert(1)", "http://",
                            "http:///x", "ftp://host/file", "http://host/a b", "sh -c 'rm -rf ~'",
                            "http://host/\n--flag", "mailto:a@b"}) {
        SCOPED_TRACE(url);
        EXPECT_FALSE(IsWebAddress(url));
    }
}

// ---- Update file -----------------------------------------------------------------

TEST(UpdateFile, StoredInProgramDirReadAndRemoved) {
    TempFolder program;
    const std::string path = StoreUpdateFile(program.dir(), "[update]\r\nVERSION = \"2011.3.1\"\r\nurl= http://h/d \r\n");
    EXPECT_EQ(path, program.dir() + "update.ini");
    EXPECT_EQ(testing::ReadText(path), "[update]\r\nVERSION = \"2011.3.1\"\r\nurl= http://h/d \r\n");
    const UpdateInfo info = ReadAndRemoveUpdateFile(path);
    EXPECT_TRUE(info.hasUpdateSection);
    EXPECT_EQ(info.version, "2011.3.1");
    EXPECT_EQ(info.url, "http://h/d");
    EXPECT_FALSE(Exists(path));
}

TEST(UpdateFile, FallsBackToTheDataFolderWhenProgramDirIsNotWritable) {
    TempFolder root;
    // A program folder that is really a file cannot hold update.ini.
    testing::WriteText(root.path() + "/program", "");
    ScopedEnv data("XDG_DATA_HOME", (root.path() + "/data").c_str());
    const std::string path = StoreUpdateFile(root.path() + "/program/", "[Update]\n");
    EXPECT_EQ(path, root.path() + "/data/Corvellin Photo/update.ini");
    EXPECT_TRUE(ReadAndRemoveUpdateFile(path).hasUpdateSection);
    EXPECT_FALSE(Exists(path));
}

TEST(UpdateFile, NeitherFolderWritableThrowsWithTheReason) {
    TempFolder root;
    testing::WriteText(root.path() + "/program", "");
    testing::WriteText(root.path() + "/data", "");
    ScopedEnv data("XDG_DATA_HOME", (root.path() + "/data").c_str());
    try {
        StoreUpdateFile(root.path() + "/program/", "[Update]\n");
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_NE(std::string(error.what()).find("update.ini"), std::string::npos) << error.what();
    }
}

TEST(UpdateFile, GarbageIsRemovedToo) {
    TempFolder program;
    const std::string path = StoreUpdateFile(program.dir(), std::string("\0\xff\xfe garbage\n[[[", 16));
    EXPECT_FALSE(ReadAndRemoveUpdateFile(path).hasUpdateSection);
    EXPECT_FALSE(Exists(path));
}

// ---- Real fetches ---------------------------------------------------------------

struct Served {
    std::string reply;  // the raw reply; empty: never answer
};

// A server with fixed replies per path.
class UpdateServer : public LoopbackHttpServer {
public:
    explicit UpdateServer(std::map<std::string, Served> routes)
        : LoopbackHttpServer([this](const std::string& target) -> std::optional<std::string> {
              const auto it = routes_.find(target);
              if (it == routes_.end()) return HttpReply(404, "Not Found", "<html>Not Found</html>");
              if (it->second.reply.empty()) return std::nullopt;
              return it->second.reply;
          }),
          routes_(std::move(routes)) {}

private:
    std::map<std::string, Served> routes_;
};

std::string Ini(const std::string& version, const std::string& url) {
    return "[Update]\r\nversion=" + version + "\r\nURL=" + url + "\r\n";
}

std::string Ok(const std::string& body) { return HttpReply(200, "OK", body); }

FetchOptions Quick() {
    FetchOptions options;
    options.connectTimeoutMs = 5000;
    options.totalTimeoutMs = 5000;
    return options;
}

TEST(RunUpdateCheck, OutcomesOfServedReplies) {
    std::string big = Ini("2011.3.1", "http://127.0.0.1/d") + ";";
    big.resize(kUpdateBodyLimit, 'x');
    std::string tooBig = big + "x";
    struct Case {
        const char* path;
        std::string reply;
        UpdateOutcome outcome;
        const char* version;
        const char* url;
    };
    const std::vector<Case> cases = {
        {"/newer", Ok(Ini("2011.3.1", " http://127.0.0.1/download ")), UpdateOutcome::Newer, "2011.3.1",
         "http://127.0.0.1/download"},
        {"/blank-url", Ok(Ini("2011.3.1", "   ")), UpdateOutcome::NewerWithoutUrl, "2011.3.1", ""},
        {"/same", Ok(Ini("2011.2.50", "http://127.0.0.1/d")), UpdateOutcome::Latest, "2011.2.50", "http://127.0.0.1/d"},
        {"/six", Ok(Ini("2011.2.6", "http://127.0.0.1/d")), UpdateOutcome::Newer, "2011.2.6", "http://127.0.0.1/d"},
        {"/ten", Ok(Ini("2011.10.0", "http://127.0.0.1/d")), UpdateOutcome::Latest, "2011.10.0", "http://127.0.0.1/d"},
        {"/five-hundred", Ok(Ini("2011.2.500", "http://127.0.0.1/d")), UpdateOutcome::Newer, "2011.2.500",
         "http://127.0.0.1/d"},
        {"/cases-and-quotes", Ok("; comment\n[UPDATE]\nVERSION = \"2011.3.1\"\nurl='http://127.0.0.1/q'\n"),
         UpdateOutcome::Newer, "2011.3.1", "http://127.0.0.1/q"},
        {"/no-version", Ok("[Update]\nURL=http://127.0.0.1/d\n"), UpdateOutcome::Latest, "", "http://127.0.0.1/d"},
        {"/file-url", Ok(Ini("2011.3.1", "file:///etc/passwd")), UpdateOutcome::NoUpdateInfo, "2011.3.1",
         "file:///etc/passwd"},
        {"/program-url", Ok(Ini("2011.3.1", "/usr/bin/xterm")), UpdateOutcome::NoUpdateInfo, "2011.3.1",
         "/usr/bin/xterm"},
        {"/not-ini", Ok(std::string("\x89PNG\r\n\x1a\n\0\0garbage", 17)), UpdateOutcome::NoUpdateInfo, "", ""},
        {"/html-200", Ok("<html><body><h1>Welcome to the hotel network</h1></body></html>"),
         UpdateOutcome::NoUpdateInfo, "", ""},
        {"/empty", Ok(""), UpdateOutcome::NoUpdateInfo, "", ""},
        {"/at-limit", Ok(big), UpdateOutcome::Newer, "2011.3.1", "http://127.0.0.1/d"},
        {"/over-limit", Ok(tooBig), UpdateOutcome::ConnectFailed, "", ""},
        {"/over-limit-unannounced", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + tooBig,
         UpdateOutcome::ConnectFailed, "", ""},
        {"/missing", "", UpdateOutcome::ConnectFailed, "", ""},  // not routed: 404
        {"/error-500", HttpReply(500, "Internal Server Error", Ini("2011.3.1", "http://127.0.0.1/d")),
         UpdateOutcome::ConnectFailed, "", ""},
        {"/redirect", HttpReply(302, "Found", "", "Location: /newer\r\n"), UpdateOutcome::ConnectFailed, "", ""},
        {"/not-http", "SSH-2.0-OpenSSH_9.2\r\n\r\n", UpdateOutcome::ConnectFailed, "", ""},
        {"/cut-short", "HTTP/1.1 200 OK\r\nContent-Length: 500\r\n\r\n[Update]\nversion=2011.3.1\n",
         UpdateOutcome::ConnectFailed, "", ""},
    };
    std::map<std::string, Served> routes;
    for (const Case& c : cases)
        if (!c.reply.empty()) routes[c.path] = Served{c.reply};
    UpdateServer server(routes);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        TempFolder program;
        const std::size_t before = server.requests().size();
        const UpdateCheckResult result = RunUpdateCheck(server.url(c.path), program.dir(), Quick());
        EXPECT_EQ(result.outcome, c.outcome) << result.reason;
        EXPECT_EQ(result.version, c.version);
        EXPECT_EQ(result.url, c.url);
        if (c.outcome == UpdateOutcome::ConnectFailed) {
            EXPECT_FALSE(result.reason.empty());
        }
        // One request each: a redirection is not followed.
        EXPECT_EQ(server.requests().size(), before + 1);
        EXPECT_FALSE(Exists(program.dir() + "update.ini"));
        EXPECT_TRUE(std::filesystem::is_empty(program.path()));
    }
}

TEST(FetchUpdateFile, ExactRequestHeadersDirect) {
    UpdateServer server({{"/update.ini", Served{Ok(Ini("2011.3.1", "http://127.0.0.1/d"))}}});
    // libcurl's own reading of these variables must not come into play.
    ScopedEnv proxy("http_proxy", ("http://127.0.0.1:" + std::to_string(ClosedLoopbackPort())).c_str());
    ScopedEnv upper("HTTP_PROXY", nullptr);
    const FetchResult result = FetchUpdateFile(server.url("/update.ini"), Quick());
    ASSERT_EQ(result.status, FetchResult::Status::Ok) << result.reason;
    EXPECT_EQ(result.httpStatus, 200);
    EXPECT_EQ(result.body, Ini("2011.3.1", "http://127.0.0.1/d"));
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].requestLine, "GET /update.ini HTTP/1.1");
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Host", "127.0.0.1:" + std::to_string(server.port())},
        {"User-Agent", "Mozilla/3.0 (compatible; Indy Library)"},
        {"Accept", "text/html, */*"},
    };
    EXPECT_EQ(requests[0].headers, expected);
}

TEST(FetchUpdateFile, ThroughTinyproxyFromHttpProxy) {
    UpdateServer server({{"/update.ini", Served{Ok(Ini("2011.3.1", "http://127.0.0.1/d"))}}});
    testing::Tinyproxy tinyproxy;
    ScopedEnv proxyEnv("http_proxy", ("http://" + tinyproxy.address() + "/").c_str());
    // Bypass lists are not used: the proxy still carries a loopback request.
    ScopedEnv noProxy("no_proxy", "127.0.0.1,localhost");
    ScopedEnv noProxyUpper("NO_PROXY", "127.0.0.1,localhost");

    FetchOptions options = Quick();
    options.proxy = ProxyForScheme("http");
    ASSERT_EQ(options.proxy.host, "127.0.0.1");
    ASSERT_EQ(options.proxy.port, tinyproxy.port());
    TempFolder program;
    const UpdateCheckResult result = RunUpdateCheck(server.url("/update.ini"), program.dir(), options);
    EXPECT_EQ(result.outcome, UpdateOutcome::Newer) << result.reason;
    EXPECT_EQ(result.version, "2011.3.1");
    EXPECT_FALSE(Exists(program.dir() + "update.ini"));

    EXPECT_NE(tinyproxy.log().find("GET " + server.url("/update.ini") + " HTTP/1.1"), std::string::npos)
        << tinyproxy.log();
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    // Our headers arrive as sent; tinyproxy adds only its own Via and Connection.
    std::vector<std::pair<std::string, std::string>> ours;
    bool via = false;
    for (const auto& [name, value] : requests[0].headers) {
        if (name == "Via") {
            via = true;
        } else if (name != "Connection") {
            ours.emplace_back(name, value);
        }
    }
    EXPECT_TRUE(via);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Host", "127.0.0.1:" + std::to_string(server.port())},
        {"User-Agent", "Mozilla/3.0 (compatible; Indy Library)"},
        {"Accept", "text/html, */*"},
    };
    EXPECT_EQ(ours, expected);
}

TEST(FetchUpdateFile, ProxyFailureIsAConnectionFailure) {
    UpdateServer server({{"/update.ini", Served{Ok(Ini("2011.3.1", "http://127.0.0.1/d"))}}});
    FetchOptions options = Quick();
    options.proxy = {"127.0.0.1", ClosedLoopbackPort()};
    TempFolder program;
    const UpdateCheckResult result = RunUpdateCheck(server.url("/update.ini"), program.dir(), options);
    EXPECT_EQ(result.outcome, UpdateOutcome::ConnectFailed);
    EXPECT_TRUE(server.requests().empty());
}

// A proxy text that names a port but no reachable host fails the check; the
// server, reachable directly, sees no request.
TEST(FetchUpdateFile, UnusableProxyFailsTheCheckAndNeverConnectsDirectly) {
    UpdateServer server({{"/update.ini", Served{Ok(Ini("2011.3.1", "http://127.0.0.1/d"))}}});
    TempFolder program;
    for (const std::string system : {":" + std::to_string(server.port()), std::string("127.0.0.1:70000"),
                                     std::string("[127.0.0.1")}) {
        SCOPED_TRACE(system);
        FetchOptions options = Quick();
        options.proxy = ProxyForScheme("http", system);
        const UpdateCheckResult result = RunUpdateCheck(server.url("/update.ini"), program.dir(), options);
        EXPECT_EQ(result.outcome, UpdateOutcome::NoUpdateInfo);
    }
    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(std::filesystem::is_empty(program.path()));
}

// "[::1]:port" reaches a proxy listening on the IPv6 loopback.
TEST(FetchUpdateFile, ThroughABracketedIpv6Proxy) {
    const std::string source = "http://127.0.0.1:" + std::to_string(ClosedLoopbackPort()) + "/update.ini";
    testing::LoopbackHttpServer proxy(
        [](const std::string& target) -> std::optional<std::string> {
            return target == "/update.ini" ? Ok(Ini("2011.3.1", "http://127.0.0.1/d")) : HttpReply(404, "Not Found", "");
        },
        true);
    FetchOptions options = Quick();
    options.proxy = ProxyForScheme("http", "[::1]:" + std::to_string(proxy.port()));
    TempFolder program;
    const UpdateCheckResult result = RunUpdateCheck(source, program.dir(), options);
    EXPECT_EQ(result.outcome, UpdateOutcome::Newer) << result.reason;
    const auto requests = proxy.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].requestLine, "GET " + source + " HTTP/1.1");
}

TEST(FetchUpdateFile, ClosedPortAndSilentServerFailWithinTheirTimeOuts) {
    TempFolder program;
    const std::string closed = "http://127.0.0.1:" + std::to_string(ClosedLoopbackPort()) + "/update.ini";
    EXPECT_EQ(RunUpdateCheck(closed, program.dir(), Quick()).outcome, UpdateOutcome::ConnectFailed);

    UpdateServer silent({{"/update.ini", Served{}}});
    FetchOptions options = Quick();
    options.totalTimeoutMs = 300;
    const UpdateCheckResult result = RunUpdateCheck(silent.url("/update.ini"), program.dir(), options);
    EXPECT_EQ(result.outcome, UpdateOutcome::ConnectFailed);
    EXPECT_NE(result.reason.find("imed out"), std::string::npos) << result.reason;
    EXPECT_EQ(silent.requests().size(), 1u);
    EXPECT_TRUE(std::filesystem::is_empty(program.path()));
}

TEST(FetchUpdateFile, DefaultTimeOutsAreBounded) {
    const FetchOptions options;
    EXPECT_EQ(options.connectTimeoutMs, 15000);
    EXPECT_EQ(options.totalTimeoutMs, 30000);
    EXPECT_EQ(options.bodyLimit, 65536u);
}

TEST(FetchUpdateFile, AbandonedWhileWaiting) {
    std::atomic<bool> abandon{false};
    LoopbackHttpServer server([&](const std::string&) -> std::optional<std::string> {
        abandon = true;  // the request has arrived: give it up
        return std::nullopt;
    });
    FetchOptions options = Quick();
    options.abandon = &abandon;
    TempFolder program;
    const UpdateCheckResult result = RunUpdateCheck(server.url("/update.ini"), program.dir(), options);
    EXPECT_EQ(result.outcome, UpdateOutcome::Abandoned);
    EXPECT_TRUE(std::filesystem::is_empty(program.path()));
}

TEST(FetchUpdateFile, OnlyHttpAndHttps) {
    TempFolder program;
    testing::WriteText(program.path() + "/local.ini", Ini("2011.3.1", "http://127.0.0.1/d"));
    const FetchResult result = FetchUpdateFile("file://" + program.path() + "/local.ini", Quick());
    EXPECT_EQ(result.status, FetchResult::Status::Failed);
}

}  // namespace
}  // namespace corvellin
