#include "json_fields.h"
#include "sandbox_process.h"

#include "qwirl/curl_transport.h"
#include "qwirl/result_codes.h"
#include "qwirl/ticket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>

namespace {

using qwirl::CurlTransport;
using qwirl::ProxyCredentials;
using qwirl::ProxySettings;
using qwirl::testing::closedPort;
using qwirl::testing::parseJsonLine;
using qwirl::testing::SandboxProcess;
using Fields = std::map<std::string, std::string>;

const std::string SendPath = "/sms-gw/sendsmart";
const std::string CreditQuery =
    "ticket=" + qwirl::Ticket::compute("demoGETCREDITdemo") + "&operation=GETCREDIT&id=demo";

Fields traceLine(const SandboxProcess& sandbox, std::size_t index)
{
    const auto lines = sandbox.traceLines();
    if (index >= lines.size()) {
        ADD_FAILURE() << "no request " << index << " in the trace";
        return {};
    }
    return parseJsonLine(lines[index]).value_or(Fields{});
}

TEST(QwirlCurlTransport, PostsTheBodyAsAnHttp10FormWithTheFixedAgent)
{
    const SandboxProcess sandbox;
    CurlTransport transport;
    std::string answer;
    EXPECT_EQ(transport.PostForm(CreditQuery, SendPath, sandbox.host(), {}, answer), 0);
    EXPECT_EQ(answer, "OK 100\r\n");
    EXPECT_EQ(traceLine(sandbox, 0), (Fields{{"method", "POST"},
                                             {"target", "/sms-gw/sendsmart"},
                                             {"version", "HTTP/1.0"},
                                             {"user_agent", "Brevitor 1.0X"},
                                             {"content_type", "application/x-www-form-urlencoded"},
                                             {"body", CreditQuery}}));
    EXPECT_FALSE(transport.hasSession());
    EXPECT_FALSE(transport.hasConnection());
}

TEST(QwirlCurlTransport, ReturnsTheAnswerLinesEndedByCrLfWhateverTheStatus)
{
    const struct
    {
        std::vector<std::string> sandboxArguments;
        std::string expected;
    } cases[] = {
        {{"--answer", "KO 2\\r\\nOK\\nfine"}, "KO 2\r\nOK\r\nfine\r\n"},
        {{"--answer", "OK"}, "OK\r\n"},
        {{"--answer", ""}, ""},
        {{"--status", "500", "--answer", "<h1>Errore interno</h1>\\nKO 9\\n"},
         "<h1>Errore interno</h1>\r\nKO 9\r\n"},
        {{"--status", "404", "--answer", "Not Found"}, "Not Found\r\n"},
    };
    for (const auto& c : cases) {
        const SandboxProcess sandbox(c.sandboxArguments);
        CurlTransport transport;
        std::string answer = "left over";
        EXPECT_EQ(transport.PostForm(CreditQuery, SendPath, sandbox.host(), {}, answer), 0);
        EXPECT_EQ(answer, c.expected);
    }
}

TEST(QwirlCurlTransport, UnreachableHostsGiveWinInetNumbersAndLeaveNoSessionOpen)
{
    const struct
    {
        std::string host;
        int expected;
    } cases[] = {
        {"127.0.0.1:" + std::to_string(closedPort()), qwirl::WinInetError::CannotConnect},
        {"nonexistent.invalid", qwirl::WinInetError::NameNotResolved},
    };
    for (const auto& c : cases) {
        CurlTransport transport;
        std::string answer;
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(transport.PostForm(CreditQuery, SendPath, c.host, {}, answer), c.expected) << c.host;
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10)) << c.host;
        EXPECT_FALSE(transport.hasSession());
        EXPECT_FALSE(transport.hasConnection());
    }
}

TEST(QwirlCurlTransport, AServerThatStopsAnsweringGivesTheTimeoutNumber)
{
    const SandboxProcess sandbox({"--delay", "8000"});
    CurlTransport transport({std::chrono::seconds(5), std::chrono::milliseconds(1000)});
    std::string answer;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(transport.PostForm(CreditQuery, SendPath, sandbox.host(), {}, answer),
              qwirl::WinInetError::Timeout);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(4));
    EXPECT_FALSE(transport.hasSession());
}

TEST(QwirlCurlTransport, ReadsAHugeAnswerNoFurtherThanTheLimit)
{
    const SandboxProcess sandbox({"--huge-answer", "50000000"});
    CurlTransport transport;
    std::string answer;
    EXPECT_EQ(transport.PostForm(CreditQuery, SendPath, sandbox.host(), {}, answer), 0);
    EXPECT_TRUE(answer.starts_with("OK\r\nxxxx")) << answer.substr(0, 16);
    // Every line of the padding is 63 bytes and a line feed, which the answer turns into CR LF.
    EXPECT_LE(answer.size(), CurlTransport::MaxAnswerBytes + CurlTransport::MaxAnswerBytes / 64 + 2);
    EXPECT_GE(answer.size(), CurlTransport::MaxAnswerBytes);
}

TEST(QwirlCurlTransport, DeclinedGoOnlineKeepsTheSessionForTheNextExchange)
{
    const SandboxProcess sandbox;
    CurlTransport transport;
    std::vector<std::string> asked;
    bool online = false;
    transport.setGoOnlineHook([&](const std::string& url) {
        asked.push_back(url);
        return online;
    });
    std::string answer;
    // The session is made with the sandbox as proxy; the gateway's name is never resolved through it.
    EXPECT_EQ(transport.PostForm(CreditQuery, SendPath, "gateway.invalid", {sandbox.host(), "", ""}, answer),
              qwirl::Result::Offline);
    EXPECT_TRUE(sandbox.traceLines().empty());
    EXPECT_TRUE(transport.hasSession());
    EXPECT_FALSE(transport.hasConnection());

    online = true;
    EXPECT_EQ(transport.PostForm(CreditQuery, SendPath, "gateway.invalid", {}, answer), 0);
    EXPECT_EQ(answer, "OK 100\r\n");
    EXPECT_EQ(traceLine(sandbox, 0).at("target"), "http://gateway.invalid/sms-gw/sendsmart");
    EXPECT_EQ(asked, (std::vector<std::string>{"http://gateway.invalid", "http://gateway.invalid"}));
    EXPECT_FALSE(transport.hasSession());
}

TEST(QwirlCurlTransport, SendsProxyCredentialsWithTheFirstRequest)
{
    const SandboxProcess sandbox({"--proxy-auth", "anna:segreta"});
    CurlTransport transport;
    std::string answer;
    EXPECT_EQ(transport.PostForm(CreditQuery, SendPath, "gateway.invalid:8080",
                                 {sandbox.host(), "anna", "segreta"}, answer),
              0);
    EXPECT_EQ(answer, "OK 100\r\n");
    const Fields request = traceLine(sandbox, 0);
    EXPECT_EQ(request.at("target"), "http://gateway.invalid:8080/sms-gw/sendsmart");
    EXPECT_EQ(request.at("proxy_authorization"), "Basic YW5uYTpzZWdyZXRh");
    EXPECT_EQ(request.at("body"), CreditQuery);
}

TEST(QwirlCurlTransport, WithoutProxyAddressTheProxyCredentialsAreNotUsed)
{
    const SandboxProcess sandbox({"--proxy-auth", "anna:segreta"});
    CurlTransport transport;
    std::string answer;
    EXPECT_EQ(transport.PostForm(CreditQuery, SendPath, sandbox.host(), {"", "anna", "segreta"}, answer),
              qwirl::Result::ProxyAuthCancelled);
    const Fields request = traceLine(sandbox, 0);
    EXPECT_EQ(request.at("target"), "/sms-gw/sendsmart");
    EXPECT_FALSE(request.contains("proxy_authorization"));
}

TEST(QwirlCurlTransport, ConfirmedProxyCredentialsSendTheSameBodyAgain)
{
    const SandboxProcess sandbox({"--proxy-auth", "anna:segreta"});
    CurlTransport transport;
    std::vector<ProxyCredentials> offered;
    transport.setProxyCredentialsCallback([&](ProxyCredentials& credentials) {
        offered.push_back(credentials);
        credentials.password = "segreta";
        return true;
    });
    std::string answer;
    EXPECT_EQ(transport.PostForm(CreditQuery, SendPath, "gateway.invalid",
                                 {sandbox.host(), "anna", "sbagliata"}, answer),
              0);
    EXPECT_EQ(answer, "OK 100\r\n");
    ASSERT_EQ(offered.size(), 1U);
    EXPECT_EQ(offered[0].proxy, sandbox.host());
    EXPECT_EQ(offered[0].login, "anna");
    EXPECT_EQ(offered[0].password, "sbagliata");
    ASSERT_EQ(sandbox.traceLines().size(), 2U);
    EXPECT_EQ(traceLine(sandbox, 0).at("proxy_authorization"), "Basic YW5uYTpzYmFnbGlhdGE=");
    EXPECT_EQ(traceLine(sandbox, 1).at("proxy_authorization"), "Basic YW5uYTpzZWdyZXRh");
    EXPECT_EQ(traceLine(sandbox, 1).at("body"), traceLine(sandbox, 0).at("body"));
}

TEST(QwirlCurlTransport, CancelledOrEndlessProxyAuthenticationGivesNine)
{
    const SandboxProcess sandbox({"--proxy-auth", "anna:segreta"});
    const ProxySettings proxy{sandbox.host(), "", ""};
    std::string answer;

    CurlTransport withoutCallback;
    EXPECT_EQ(withoutCallback.PostForm(CreditQuery, SendPath, "gateway.invalid", proxy, answer), 9);
    EXPECT_FALSE(withoutCallback.hasSession());

    CurlTransport cancelling;
    cancelling.setProxyCredentialsCallback([](ProxyCredentials&) { return false; });
    EXPECT_EQ(cancelling.PostForm(CreditQuery, SendPath, "gateway.invalid", proxy, answer), 9);
    EXPECT_FALSE(cancelling.hasSession());
    EXPECT_EQ(sandbox.traceLines().size(), 2U);

    // A callback that keeps confirming wrong credentials does not keep the exchange going for ever.
    CurlTransport insisting;
    insisting.setProxyCredentialsCallback([](ProxyCredentials& credentials) {
        credentials.login = "anna";
        credentials.password = "wrong";
        return true;
    });
    EXPECT_EQ(insisting.PostForm(CreditQuery, SendPath, "gateway.invalid", proxy, answer), 9);
    EXPECT_EQ(sandbox.traceLines().size(), 2U + CurlTransport::MaxProxyAuthRounds);
}

} // namespace
