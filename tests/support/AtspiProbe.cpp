/*
 * Sends requests as JSON lines to a Python child process and turns its JSON answers into
 * AccessibleNode trees that tests can search. Each public query goes through ask(), which writes
 * one line, keeps this process's event loop turning until one line comes back, and stores the
 * answer's error text. The calls are synchronous and share a single pipe, so one exchange has to
 * end before the next begins. Paths of child indices travel both ways and tie a node found in one
 * answer to a later request.
 */
#include "support/AtspiProbe.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

// How long one answer may take: a whole window's tree is some hundred calls over the bus, each
// answered by this process's event loop, slower under the sanitizers and a loaded machine.
constexpr int kAnswerMs = 120000;

// A missing or non-array value gives an empty path, since toArray() then returns an empty array.
QList<int> toPath(const QJsonValue &value)
{
    QList<int> path;
    for (const QJsonValue &index : value.toArray())
        path.append(index.toInt());
    return path;
}

QJsonArray fromPath(const QList<int> &path)
{
    QJsonArray array;
    for (int index : path)
        array.append(index);
    return array;
}

// Absent keys leave their fields empty, so an answer of {} becomes a node with no role, name or
// children.
AccessibleNode toNode(const QJsonObject &object)
{
    AccessibleNode node;
    node.path = toPath(object.value(QLatin1String("path")));
    node.role = object.value(QLatin1String("role")).toString();
    node.name = object.value(QLatin1String("name")).toString();
    node.description = object.value(QLatin1String("description")).toString();
    for (const QJsonValue &state : object.value(QLatin1String("states")).toArray())
        node.states.append(state.toString());
    for (const QJsonValue &action : object.value(QLatin1String("actions")).toArray())
        node.actions.append(action.toString());
    const QJsonArray extents = object.value(QLatin1String("extents")).toArray();
    // Without exactly four numbers the rectangle stays null; [10, 20, 300, 40] becomes x 10, y 20,
    // width 300, height 40.
    if (extents.size() == 4)
        node.extents = QRect(extents[0].toInt(), extents[1].toInt(), extents[2].toInt(), extents[3].toInt());
    node.text = object.value(QLatin1String("text")).toString();
    for (const QJsonValue &child : object.value(QLatin1String("children")).toArray())
        node.children.append(toNode(child.toObject()));
    return node;
}

// The pointers refer into the tree itself, so they hold only while the root lives and no children
// list changes.
void collect(const AccessibleNode &node, QList<const AccessibleNode *> &into)
{
    into.append(&node);
    for (const AccessibleNode &child : node.children)
        collect(child, into);
}

} // namespace

QList<const AccessibleNode *> AccessibleNode::all() const
{
    QList<const AccessibleNode *> nodes;
    collect(*this, nodes);
    return nodes;
}

// The match is exact and case-sensitive, and this node itself is tried first. The result points
// into this tree; don't call it on a temporary and keep the pointer.
const AccessibleNode *AccessibleNode::find(const QString &role, const QString &name) const
{
    for (const AccessibleNode *node : all()) {
        if (node->role == role && node->name == name)
            return node;
    }
    return nullptr;
}

QString AccessibleNode::describe() const
{
    return QStringLiteral("%1 '%2' [%3]").arg(role, name, states.join(u' '));
}

AtspiProbe::AtspiProbe()
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral(PATHWICK_SYSTEM_PYTHON),
                    {QStringLiteral(PATHWICK_SOURCE_DIR "/tests/accessibility/atspi_probe.py"),
                     QString::number(QCoreApplication::applicationPid())});
    if (!m_process.waitForStarted())
        m_error = QStringLiteral("the AT-SPI probe did not start: ") + m_process.errorString();
}

AtspiProbe::~AtspiProbe()
{
    // Closing the pipe gives the child end-of-file on its input, its cue to finish; after five
    // seconds it is killed, and the last wait reaps it.
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(5000))
        m_process.kill();
    m_process.waitForFinished();
}

QJsonObject AtspiProbe::ask(const QJsonObject &request)
{
    if (m_process.state() != QProcess::Running) {
        m_error = QStringLiteral("the AT-SPI probe is not running");
        return {};
    }
    // Compact JSON holds no raw line breaks, so the added newline alone marks the end of a
    // request.
    m_process.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
    QDeadlineTimer deadline(kAnswerMs);
    while (!m_process.canReadLine()) {
        if (deadline.hasExpired() || m_process.state() != QProcess::Running) {
            m_error = QStringLiteral("the AT-SPI probe gave no answer");
            return {};
        }
        // This process answers the probe's questions meanwhile.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // The wait is kept to 1 ms so that the loop soon returns to processEvents(); a long block
        // here would stall the very replies the child needs.
        m_process.waitForReadyRead(1);
    }
    const QJsonObject answer = QJsonDocument::fromJson(m_process.readLine()).object();
    // An answer without an "error" key clears the message left by an earlier request.
    m_error = answer.value(QLatin1String("error")).toString();
    return answer;
}

QList<AccessibleNode> AtspiProbe::windows()
{
    QList<AccessibleNode> windows;
    for (const QJsonValue &window : ask({{QStringLiteral("do"), QStringLiteral("tree")}}).value(QLatin1String("windows")).toArray())
        windows.append(toNode(window.toObject()));
    return windows;
}

AccessibleNode AtspiProbe::node(const QList<int> &path)
{
    return toNode(ask({{QStringLiteral("do"), QStringLiteral("node")}, {QStringLiteral("path"), fromPath(path)}}));
}

// False covers both a refused action and a failed exchange; error() helps tell them apart.
bool AtspiProbe::act(const QList<int> &path, const QString &action)
{
    return ask({{QStringLiteral("do"), QStringLiteral("act")},
                {QStringLiteral("path"), fromPath(path)},
                {QStringLiteral("action"), action}})
        .value(QLatin1String("done"))
        .toBool();
}

QList<int> AtspiProbe::focused()
{
    return toPath(ask({{QStringLiteral("do"), QStringLiteral("focused")}}).value(QLatin1String("path")));
}
