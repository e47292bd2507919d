// The shell's notification centre: observers by name and sender, payloads, removal, and changes to
// the observers while a post is delivered.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Shell/NotificationCenter.h"
#include "Platform/Shell/PropertyList.h"

namespace
{
struct NotificationLog
{
    std::vector<std::string> lines;
    NotificationCenter::Handler As(const std::string& who)
    {
        return [this, who](const Notification& notification) { lines.push_back(who + " " + notification.name); };
    }
};
} // namespace

TEST(NotificationCenter, ObserversHearTheirNameAndSenderInTheOrderAdded)
{
    NotificationCenter center;
    NotificationLog log;
    int sender = 0, otherSender = 0;
    int a = 0, b = 0, c = 0, d = 0;
    center.AddObserver(&a, "kDone", nullptr, log.As("a"));
    center.AddObserver(&b, "", nullptr, log.As("b"));            // every name
    center.AddObserver(&c, "kDone", &sender, log.As("c"));       // only from that sender
    center.AddObserver(&d, "kDone", nullptr, log.As("d"));
    center.AddObserver(nullptr, "kDone", nullptr, log.As("nobody"));
    center.AddObserver(&d, "kDone", nullptr, nullptr);
    EXPECT_EQ(center.GetObserverCount(), 4u) << "a null observer or an empty handler registers nothing";

    center.Post("kDone", &sender);
    center.Post("kDone", &otherSender);
    center.Post("kOther", &sender);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"a kDone", "b kDone", "c kDone", "d kDone", "a kDone", "b kDone", "d kDone",
                                                   "b kOther"}));
}

TEST(NotificationCenter, ObserversReceiveThePostedPayload)
{
    NotificationCenter center;
    int observer = 0, sender = 0;
    std::vector<Notification> heard;
    center.AddObserver(&observer, "kPayload", nullptr, [&heard](const Notification& notification) { heard.push_back(notification); });
    const PropertyListDictionary payload = {{"aps", PropertyListDictionary{{"alert", "Hello"}, {"badge", 3}}},
                                            {"token", std::vector<uint8_t>{1, 2, 3}}};
    center.Post("kPayload", &sender, payload);
    center.Post("kPayload", nullptr);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].object, &sender);
    const auto* received = std::any_cast<PropertyListDictionary>(&heard[0].userInfo);
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(*received, payload);
    const PropertyListValue* aps = FindPropertyListKey(*received, "aps");
    ASSERT_NE(aps, nullptr);
    ASSERT_NE(aps->Get<PropertyListDictionary>(), nullptr);
    const PropertyListValue* badge = FindPropertyListKey(*aps->Get<PropertyListDictionary>(), "badge");
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(*badge->Get<int64_t>(), 3);
    EXPECT_FALSE(heard[1].userInfo.has_value()) << "a post without user information hands none";
}

TEST(NotificationCenter, RemovalStopsDelivery)
{
    NotificationCenter center;
    NotificationLog log;
    int sender = 0;
    int a = 0, b = 0;
    center.AddObserver(&a, "kOne", nullptr, log.As("a"));
    center.AddObserver(&a, "kTwo", nullptr, log.As("a"));
    center.AddObserver(&a, "kTwo", &sender, log.As("a-from-sender"));
    center.AddObserver(&b, "kOne", nullptr, log.As("b"));

    // By name and sender: only the matching registration goes.
    center.RemoveObserver(&a, "kTwo", &sender);
    center.Post("kTwo", &sender);
    EXPECT_EQ(log.lines, std::vector<std::string>{"a kTwo"});
    // By name: the observer's other names stay.
    center.RemoveObserver(&a, "kTwo", nullptr);
    center.Post("kTwo", &sender);
    center.Post("kOne", nullptr);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"a kTwo", "a kOne", "b kOne"}));
    // Everything of the observer; the others stay.
    center.RemoveObserver(&a);
    center.Post("kOne", nullptr);
    EXPECT_EQ(log.lines.back(), "b kOne");
    EXPECT_EQ(log.lines.size(), 4u);
    EXPECT_EQ(center.GetObserverCount(), 1u);
}

TEST(NotificationCenter, ChangesDuringAPostApplyToItsRestAndToLaterPosts)
{
    NotificationCenter center;
    NotificationLog log;
    int remover = 0, removed = 0, adder = 0, added = 0;
    bool addedOnce = false;
    center.AddObserver(&remover, "kEvent", nullptr, [&](const Notification& notification) {
        log.lines.push_back("remover " + notification.name);
        center.RemoveObserver(&removed);
        center.RemoveObserver(&remover);
    });
    center.AddObserver(&removed, "kEvent", nullptr, log.As("removed"));
    center.AddObserver(&adder, "kEvent", nullptr, [&](const Notification& notification) {
        log.lines.push_back("adder " + notification.name);
        if (!addedOnce)
            center.AddObserver(&added, "kEvent", nullptr, log.As("added"));
        addedOnce = true;
        // A post from inside a post is delivered at once.
        if (notification.name == "kEvent")
            center.Post("kNested", nullptr);
    });
    center.AddObserver(&adder, "kNested", nullptr, log.As("adder"));

    center.Post("kEvent", nullptr);
    center.Post("kEvent", nullptr);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"remover kEvent", "adder kEvent", "adder kNested", "adder kEvent",
                                                   "adder kNested", "added kEvent"}));
}
