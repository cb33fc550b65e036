// An error escaping an event handler is shown and the program goes on.
#include "shell/gui/KorvalisApplication.h"

#include "common/KvError.h"

#include <QCoreApplication>
#include <QEvent>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// A QObject that runs whatever raise holds when it receives a QEvent::User event, so the throw
// happens inside event dispatch.
class Thrower : public QObject
{
public:
    std::function<void()> raise;
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::User)
            raise();
        return QObject::event(event);
    }
};

} // namespace

TEST(KorvalisApplication, EscapedErrorsAreShownAndTheProgramGoesOn)
{
    // The test binary's application object must be a KorvalisApplication; otherwise the test stops
    // here.
    auto *app = dynamic_cast<KorvalisApplication *>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    QStringList shown;
    app->setErrorShower([&](const QString &text) { shown << text; });
    Thrower thrower;
    const std::vector<std::function<void()>> raises{
        [] { throw KvError(75, QStringLiteral("No space left on device"), QStringLiteral("Settings File")); },
        [] { throw std::bad_alloc(); },
        [] { throw std::runtime_error("broken"); }};
    for (const auto &raise : raises) {
        thrower.raise = raise;
        QEvent event(QEvent::User);
        // Each throw still lets sendEvent return, with false, so the error is caught during
        // dispatch and the loop goes on to the next one.
        EXPECT_FALSE(QCoreApplication::sendEvent(&thrower, &event));
    }
    // The shower captures the local list by reference, so it is removed before that list goes out
    // of scope.
    app->setErrorShower(nullptr);
    // std::bad_alloc is shown as "Out of memory", while the other two show their own texts, in
    // throw order.
    EXPECT_EQ(shown, (QStringList{"No space left on device", "Out of memory", "broken"}));
}
