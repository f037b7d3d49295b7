#include "Recorder.h"
#include "RecorderServer.h"
#include "support/TempDir.h"

#include "core/net/FrameDecoder.h"
#include "core/net/LiveMessages.h"
#include "platform/netauth/LoginCrypto.h"
#include "platform/nettls/SecureLink.h"
#include "RecorderKeyStore.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <set>

using namespace emulator;
using namespace std::chrono_literals;

namespace {

// Camera loops are encoded once and kept beside the test programs.
const std::string kCache = std::string(OMBREL_BIN_DIR) + "/../test-cache/emulator";

struct Received {
    wire::MessageType type;
    std::vector<uint8_t> payload;
};

// A bare client on a real loopback socket, speaking the protocol by hand,
// inside TLS as clients do or (tls false) in clear, as an old client would.
class WireClient {
public:
    explicit WireClient(uint16_t port, bool tls = true)
    {
        std::string error;
        if (tls)
            link_ = nettls::SecureLink::ForClient(&error);
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    ~WireClient() { ::close(fd_); }
    bool connected() const { return connected_; }

    void Send(wire::MessageType type, const std::vector<uint8_t>& payload = {})
    {
        std::vector<uint8_t> bytes;
        wire::AppendFrame(bytes, type, sequencer_.Take(), payload);
        SendBytes(bytes);
    }

    // Bytes as they are: inside TLS, or in clear without it.
    void SendBytes(const std::vector<uint8_t>& bytes)
    {
        if (link_) {
            ASSERT_TRUE(link_->Send(bytes));
            FlushLink();
            return;
        }
        ASSERT_EQ(::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
    }

    // The next frame, or nullopt on end of stream, error or time-out.
    std::optional<Received> Next(std::chrono::milliseconds timeout = 3000ms)
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            wire::FrameView f;
            if (decoder_.Next(f) == wire::FrameDecoder::Status::Frame)
                return Received{f.type, std::vector<uint8_t>(f.payload, f.payload + f.length)};
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd p{fd_, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0)
                return std::nullopt;
            uint8_t buffer[65536];
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) {
                closed_ = true;
                return std::nullopt;
            }
            bytesReceived_ += static_cast<size_t>(n);
            if (!link_) {
                decoder_.Feed(buffer, static_cast<size_t>(n));
                continue;
            }
            std::vector<uint8_t> plain;
            const bool ok = link_->OnWireBytes(buffer, static_cast<size_t>(n), plain);
            decoder_.Feed(plain.data(), plain.size());
            FlushLink();
            if (!ok)
                return std::nullopt;
        }
    }

    // The next frame of the given type, skipping live media and pushes.
    std::optional<Received> NextOf(wire::MessageType type, std::chrono::milliseconds timeout = 3000ms)
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            auto r = Next(std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now()));
            if (!r || r->type == type)
                return r;
        }
        return std::nullopt;
    }

    uint16_t LogIn(const std::string& account, const std::string& password)
    {
        const auto challenge = Next();
        if (!challenge || challenge->type != wire::MessageType::Challenge)
            return 0;
        const auto nonce = wire::ChallengeMessage::Decode(challenge->payload.data(), challenge->payload.size());
        wire::LoginRequestMessage request;
        wire::LoginRequestMessage::PackAccount(account, request.account);
        request.clientNonce = *netauth::RandomNonce();
        request.proof =
            netauth::ComputeLoginProof(password, request.account, nonce->serverNonce, request.clientNonce);
        Send(wire::MessageType::LoginRequest, request.Encode());
        const auto reply = Next();
        if (!reply || reply->type != wire::MessageType::LoginReply)
            return 0;
        return wire::LoginReplyMessage::Decode(reply->payload.data(), reply->payload.size())->code;
    }

    // True when the recorder closed the connection and sent nothing more.
    bool ClosedByPeer(std::chrono::milliseconds timeout = 3000ms)
    {
        while (Next(timeout)) {
        }
        return closed_;
    }
    size_t BytesReceived() const { return bytesReceived_; }
    const nettls::SecureLink* Link() const { return link_.get(); }

    // The first bytes the recorder sends, as they are on the socket.
    std::vector<uint8_t> RawBytes(size_t count, std::chrono::milliseconds timeout = 3000ms)
    {
        std::vector<uint8_t> bytes(count);
        size_t got = 0;
        pollfd p{fd_, POLLIN, 0};
        while (got < count && ::poll(&p, 1, static_cast<int>(timeout.count())) == 1) {
            const ssize_t n = ::recv(fd_, bytes.data() + got, count - got, 0);
            if (n <= 0)
                break;
            got += static_cast<size_t>(n);
        }
        bytes.resize(got);
        return bytes;
    }

private:
    void FlushLink()
    {
        const std::vector<uint8_t> bytes = link_->Wire();
        link_->ConsumeWire(bytes.size());
        if (!bytes.empty())
            ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    }

    int fd_ = -1;
    bool connected_ = false;
    bool closed_ = false;
    size_t bytesReceived_ = 0;
    wire::FrameSequencer sequencer_;
    wire::FrameDecoder decoder_{wire::Direction::ToClient};
    std::unique_ptr<nettls::SecureLink> link_;
};

class RecorderServerTest : public ::testing::Test {
protected:
    // MODEL_F unless the options name another model: four cameras, four sensors.
    void MakeRecorder(RecorderOptions options)
    {
        options.port = 0;
        if (options.model == RecorderOptions{}.model)
            options.model = 6;
        options.loopSeconds = 1;
        options.alarmSeconds = 1;
        options.dataDir = data_.path();
        std::string error;
        recorder_ = Recorder::Create(options, kCache, &error);
        ASSERT_TRUE(recorder_) << error;
    }
    void Serve(RecorderOptions options)
    {
        MakeRecorder(options);
        ASSERT_TRUE(recorder_);
        std::string error;
        server_ = RecorderServer::Create(*recorder_, &error);
        ASSERT_TRUE(server_) << error;
        server_->Start();
    }
    void TearDown() override
    {
        server_.reset();
        recorder_.reset();
    }
    uint16_t Port() const { return server_->Port(); }
    void StopServing()
    {
        server_.reset();
        recorder_.reset();
    }

    TempDir data_;
    std::unique_ptr<Recorder> recorder_;
    std::unique_ptr<RecorderServer> server_;
};

wire::ErrorCode ErrorOf(const std::optional<Received>& r)
{
    if (!r || r->type != wire::MessageType::Error)
        return wire::ErrorCode::BadRequest;
    return wire::ErrorMessage::Decode(r->payload.data(), r->payload.size())->code;
}

}  // namespace

TEST_F(RecorderServerTest, SessionsBeyondTheLimitAreTurnedAwayUntilOneEnds)
{
    RecorderOptions options;
    options.maxSessions = 1;
    Serve(options);
    WireClient first(Port());
    EXPECT_EQ(first.LogIn("ADMIN", "5829"), wire::kLoginAdministrator);
    {
        WireClient second(Port());
        EXPECT_EQ(ErrorOf(second.Next()), wire::ErrorCode::TooManySessions);
        EXPECT_TRUE(second.ClosedByPeer());
    }
    first.Send(wire::MessageType::Bye);
    EXPECT_TRUE(first.ClosedByPeer());
    WireClient third(Port());
    EXPECT_EQ(third.LogIn("GUEST1", "5829"), wire::kLoginUser);
}

TEST_F(RecorderServerTest, AlarmsArePushedAsMasksAndEndByThemselves)
{
    Serve({});
    WireClient client(Port());
    ASSERT_EQ(client.LogIn("ADMIN", "5829"), wire::kLoginAdministrator);
    server_->RaiseAlarm(9);  // MODEL_F has four sensors: ignored
    server_->RaiseAlarm(2);
    auto masks = client.NextOf(wire::MessageType::Masks);
    ASSERT_TRUE(masks);
    EXPECT_EQ(wire::MasksMessage::Decode(masks->payload.data(), 6)->sensor, 0x0004);
    EXPECT_EQ(wire::MasksMessage::Decode(masks->payload.data(), 6)->video, 0x000F);
    masks = client.NextOf(wire::MessageType::Masks, 2500ms);
    ASSERT_TRUE(masks);
    EXPECT_EQ(wire::MasksMessage::Decode(masks->payload.data(), 6)->sensor, 0);
}

TEST_F(RecorderServerTest, ScheduledAlarmsVisitTheSensorsInTurn)
{
    RecorderOptions options;
    options.alarmEverySeconds = 1;
    Serve(options);
    WireClient client(Port());
    ASSERT_EQ(client.LogIn("ADMIN", "5829"), wire::kLoginAdministrator);
    std::vector<uint16_t> raised;
    const auto until = std::chrono::steady_clock::now() + 3500ms;
    while (raised.size() < 2 && std::chrono::steady_clock::now() < until) {
        const auto masks = client.NextOf(wire::MessageType::Masks, 1500ms);
        ASSERT_TRUE(masks);
        const uint16_t sensor = wire::MasksMessage::Decode(masks->payload.data(), 6)->sensor;
        if (sensor != 0 && (raised.empty() || (sensor & ~raised.back()) != 0))
            raised.push_back(static_cast<uint16_t>(sensor & (raised.empty() ? 0xFFFF : ~raised.back())));
    }
    EXPECT_EQ(raised, (std::vector<uint16_t>{0x0001, 0x0002}));
}

TEST_F(RecorderServerTest, PairedCamerasShareOnePictureSentOnce)
{
    RecorderOptions options;
    options.model = 1;  // MODEL_A at group A resolution 0: cameras 1+2 and 3+4 in two pictures
    Serve(options);
    WireClient client(Port());
    ASSERT_EQ(client.LogIn("ADMIN", "5829"), wire::kLoginAdministrator);
    client.Send(wire::MessageType::LiveControl, wire::LiveControlMessage{0x000F, 0, 0}.Encode());
    std::map<int, int> units;
    const auto until = std::chrono::steady_clock::now() + 1000ms;
    while (std::chrono::steady_clock::now() < until) {
        const auto r = client.Next(1000ms);
        ASSERT_TRUE(r);
        const auto f = r->type == wire::MessageType::LiveMedia
            ? wire::DecodeLiveMedia(r->payload.data(), r->payload.size())
            : std::nullopt;
        if (f && f->index == 0 && f->PayloadLength() >= 4)
            ++units[f->Payload()[3]];
    }
    ASSERT_EQ(units.size(), 2u);
    EXPECT_GT(units[0xE0], 15);
    EXPECT_GT(units[0xE1], 15);
    EXPECT_LT(units[0xE0], 40) << "a shared picture goes out once, not once per camera";
}

TEST_F(RecorderServerTest, InjectedFaultsShowOnTheWire)
{
    auto serveWith = [this](auto setFault) {
        server_.reset();
        recorder_.reset();
        RecorderOptions options;
        setFault(options.faults);
        Serve(options);
    };

    serveWith([](auto& faults) { faults.refuseConnections = true; });
    {
        WireClient refused(Port());
        EXPECT_TRUE(refused.ClosedByPeer());
        EXPECT_EQ(refused.BytesReceived(), 0u) << "a refused connection gets not a single byte";
    }

    serveWith([](auto& faults) { faults.dropAfterFrames = 2; });
    {
        WireClient dropped(Port());
        ASSERT_EQ(dropped.LogIn("ADMIN", "5829"), wire::kLoginAdministrator);
        dropped.Send(wire::MessageType::Poll);
        EXPECT_TRUE(dropped.ClosedByPeer()) << "reset before the poll is answered";
    }

    serveWith([](auto& faults) { faults.delayMs = 400; });
    {
        WireClient slow(Port());
        ASSERT_EQ(slow.LogIn("ADMIN", "5829"), wire::kLoginAdministrator);
        const auto start = std::chrono::steady_clock::now();
        slow.Send(wire::MessageType::Poll);
        ASSERT_TRUE(slow.NextOf(wire::MessageType::PollReply));
        EXPECT_GE(std::chrono::steady_clock::now() - start, 390ms);
    }

    serveWith([](auto& faults) { faults.dropFragmentsPercent = 100; });
    WireClient lossy(Port());
    ASSERT_EQ(lossy.LogIn("ADMIN", "5829"), wire::kLoginAdministrator);
    lossy.Send(wire::MessageType::LiveControl, wire::LiveControlMessage{0x000F, 0x0001, 0}.Encode());
    ASSERT_TRUE(lossy.NextOf(wire::MessageType::LiveReply));
    lossy.Send(wire::MessageType::Poll);
    const auto r = lossy.Next();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->type, wire::MessageType::PollReply) << "no live media got through and the session stands";
}

TEST_F(RecorderServerTest, SendTimesNameEachVideoUnitBeforeTheClientHasAllOfIt)
{
    RecorderOptions options;
    options.sendTimesPath = data_ / "send-times.txt";
    Serve(options);
    WireClient client(Port());
    ASSERT_EQ(client.LogIn("ADMIN", "5829"), wire::kLoginAdministrator);
    client.Send(wire::MessageType::LiveControl, wire::LiveControlMessage{0x0003, 0x0001, 0}.Encode());
    const auto start = std::chrono::steady_clock::now();
    std::pair<int, uint64_t> unit;  // camera and PTS of the unit on its way
    std::map<std::pair<int, uint64_t>, std::chrono::nanoseconds> received;  // when the last fragment came
    while (std::chrono::steady_clock::now() < start + 600ms) {
        const auto r = client.Next(1000ms);
        ASSERT_TRUE(r);
        const auto f = r->type == wire::MessageType::LiveMedia
            ? wire::DecodeLiveMedia(r->payload.data(), r->payload.size())
            : std::nullopt;
        if (!f || f->packetType != wire::kPacketVideo)
            continue;
        const uint8_t* p = f->Payload();
        if (f->index == 0 && f->PayloadLength() >= 14 && (p[7] & 0x80)) {  // the PES header's PTS
            unit = {p[3] - 0xE0, (uint64_t(p[9] & 0x0E) << 29) | (uint64_t(p[10]) << 22) |
                                     (uint64_t(p[11] & 0xFE) << 14) | (uint64_t(p[12]) << 7) | (p[13] >> 1)};
        }
        // Units of different streams are not interleaved: this fragment ends that unit.
        if (f->index + 1 == f->count)
            received.emplace(unit, std::chrono::steady_clock::now().time_since_epoch());
    }
    server_.reset();  // closes the file

    std::ifstream file(options.sendTimesPath);
    int camera = 0;
    uint64_t pts = 0;
    long long at = 0;
    size_t matched = 0;
    while (file >> camera >> pts >> at) {
        const auto found = received.find({camera, pts});
        if (found == received.end())
            continue;  // sent after the client stopped reading
        ++matched;
        // Stamped as send() returns, which may be a moment after the client took the bytes.
        EXPECT_LE(std::chrono::nanoseconds(at), found->second + 20ms) << camera << " " << pts;
    }
    EXPECT_GT(received.size(), 20u);
    EXPECT_EQ(matched, received.size()) << "every unit received had left and was named once";
}

TEST_F(RecorderServerTest, PeersThatDoNotSpeakThisVersionInsideTlsAreRefused)
{
    Serve({});
    // An old client opens with its log-in, in clear, as version 1.
    WireClient oldClient(Port(), false);
    std::vector<uint8_t> login;
    wire::AppendFrame(login, wire::MessageType::LoginRequest, 0, std::vector<uint8_t>(80, 0), 1);
    oldClient.SendBytes(login);
    const auto first = oldClient.Next();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->type, wire::MessageType::StartTls);
    EXPECT_EQ(ErrorOf(oldClient.Next()), wire::ErrorCode::VersionMismatch) << "answered in clear";
    EXPECT_TRUE(oldClient.ClosedByPeer());

    // Bytes that are no TLS hello end the session.
    WireClient noTls(Port(), false);
    noTls.SendBytes(std::vector<uint8_t>(300, 0x16));
    EXPECT_EQ(noTls.Next()->type, wire::MessageType::StartTls);
    EXPECT_TRUE(noTls.ClosedByPeer());

    // A recorder told to speak another version plays an old one: clear
    // frames of that version, no StartTls.
    StopServing();
    RecorderOptions old;
    old.faults.wireVersion = 1;
    Serve(old);
    WireClient client(Port(), false);
    const auto header = client.RawBytes(wire::kHeaderSize);
    ASSERT_EQ(header.size(), wire::kHeaderSize);
    EXPECT_EQ(std::vector<uint8_t>(header.begin(), header.begin() + 8),
              (std::vector<uint8_t>{'O', 'M', 'B', 'R', 1, 0, 0x01, 0x01})) << "a version 1 Challenge";
}

TEST_F(RecorderServerTest, TheKeyIsKeptInTheDataFolderAndReplacedOnlyWhenAsked)
{
    Serve({});
    const std::string original = server_->KeyFingerprint();
    EXPECT_EQ(original.rfind("SHA256:", 0), 0u);
    EXPECT_EQ(original.size(), 7u + 64u);
    {
        WireClient client(Port());
        ASSERT_EQ(client.LogIn("ADMIN", "5829"), wire::kLoginAdministrator);
        EXPECT_EQ(client.Link()->Pipe().PeerKeyFingerprint(), original) << "the key clients see";
    }
    const std::string path = data_.path() + "/" + kIdentityFileName;
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    StopServing();
    Serve({});
    EXPECT_EQ(server_->KeyFingerprint(), original) << "a restart keeps the key";

    StopServing();
    RecorderOptions renew;
    renew.newTlsKey = true;
    Serve(renew);
    const std::string renewed = server_->KeyFingerprint();
    EXPECT_NE(renewed, original);

    StopServing();
    std::ofstream(path, std::ios::trunc) << "-----BEGIN PRIVATE KEY-----\nbroken\n-----END PRIVATE KEY-----\n";
    MakeRecorder({});
    ASSERT_TRUE(recorder_);
    std::string error;
    EXPECT_FALSE(RecorderServer::Create(*recorder_, &error)) << "never a silent new key";
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_NE(error.find("--new-tls-key"), std::string::npos) << error;
    std::ifstream kept(path);
    EXPECT_NE(std::string(std::istreambuf_iterator<char>(kept), {}).find("broken"), std::string::npos);
}
