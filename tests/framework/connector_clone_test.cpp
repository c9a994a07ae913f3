// Clones of every connector class: the class, kind and local flag they
// keep, and what they leave behind.

#include "connector_test_support.h"

#include "framework/directed_connector_n.h"
#include "framework/master_connector.h"
#include "framework/peer_connector.h"
#include "framework/slave_connector.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <typeinfo>

namespace {

using conntest::Recorder;

struct CloneCase {
    const char* what;
    // Builds the connector to clone (with whatever it must hold) into `keep`.
    std::function<ke::ConnectorBase*(std::vector<std::unique_ptr<ke::ConnectorBase>>& keep)> make;
    // The last three fields describe the clone, not the original: a row may build a local
    // connector and still expect false. The kind is compared only for directed rows.
    bool directed;
    unsigned kind;
    bool local;
};

// Hands the connector to keep and returns the same pointer, so that a row can build, store and
// return it in one expression.
ke::ConnectorBase* own(std::vector<std::unique_ptr<ke::ConnectorBase>>& keep, ke::ConnectorBase* c)
{
    keep.emplace_back(c);
    return c;
}

TEST(ConnectorClone, EveryClassGivesAFreshConnectorOfItsOwnClass)
{
    // Static, because the rows are lambdas without captures and could not name an automatic
    // variable. It also outlives the connectors bound to it.
    static Recorder impl;
    const CloneCase cases[] = {
        {"local directed void(bool)",
         [](auto& keep) {
             // The plain directed template carries its local flag over to the clone.
             auto* c = new ke::DirectedConnector1<bool, void>(ke::DirectedConnectorBase::SlaveKind);
             c->setLocal(true);
             return own(keep, c);
         },
         true, ke::DirectedConnectorBase::SlaveKind, true},
        {"directed master int(int)",
         [](auto& keep) { return own(keep, new ke::DirectedConnector1<int, int>(ke::DirectedConnectorBase::MasterKind)); },
         true, ke::DirectedConnectorBase::MasterKind, false},
        {"local slave",
         [](auto& keep) {
             // Unlike the plain template above, SlaveConnector starts its clone as not local, and
             // MasterConnector in the next row does the same.
             auto* c = new ke::SlaveConnector<void (*)(bool)>();
             c->setLocal(true);
             return own(keep, c);
         },
         true, ke::DirectedConnectorBase::SlaveKind, false},
        {"local master",
         [](auto& keep) {
             auto* c = new ke::MasterConnector<void (*)(bool)>();
             c->setLocal(true);
             return own(keep, c);
         },
         true, ke::DirectedConnectorBase::MasterKind, false},
        {"bound, connected slave",
         [](auto& keep) {
             auto* c = new ke::SlaveConnector<void (*)(int)>();
             // Calls into c, so that c is connected from another connector when it is cloned. Only
             // c is returned; keep owns both.
             auto* master = new ke::SlaveConnector<void (*)(int)>();
             own(keep, c);
             own(keep, master);
             c->bind<&Recorder::onInt>(&impl);
             master->connectTo(*c);
             return c;
         },
         true, ke::DirectedConnectorBase::SlaveKind, false},
        {"grouped peer",
         [](auto& keep) {
             auto* c = new ke::PeerConnector<void (*)(int)>();
             auto* partner = new ke::PeerConnector<void (*)(int)>();
             own(keep, partner);
             own(keep, c);
             c->connectTo(*partner);
             c->isUnbound(); // forms the group
             EXPECT_TRUE(c->isGrouped());
             return c;
         },
         false, 0, false},
        {"bare peer template",
         [](auto& keep) { return own(keep, new ke::PeerConnector1<int, void>()); }, false, 0, false},
    };
    for (const CloneCase& row : cases) {
        SCOPED_TRACE(row.what);
        // Declared before the clones, so these are destroyed first and the originals after them,
        // anew for every row.
        std::vector<std::unique_ptr<ke::ConnectorBase>> keep;
        ke::ConnectorBase* original = row.make(keep);
        // The caller owns what clone returns.
        std::unique_ptr<ke::ConnectorBase> copy(original->clone());
        // Cloning the clone shows that the first copy has not lost its class or its ability to be
        // cloned.
        std::unique_ptr<ke::ConnectorBase> copyOfCopy(copy->clone());
        // Dereferencing makes typeid report the dynamic class, not ConnectorBase.
        EXPECT_EQ(typeid(*copy), typeid(*original));
        EXPECT_EQ(typeid(*copyOfCopy), typeid(*original));
        EXPECT_EQ(copy->getName(), "(unused connector)");
        EXPECT_TRUE(copy->getOwnBindings().empty());
        EXPECT_TRUE(copy->getDefaultBindings().empty());
        if (row.directed) {
            // An assertion rather than an expectation: the lines below use this pointer and must
            // not run if it is null.
            ASSERT_NE(copy->asDirectedConnector(), nullptr);
            EXPECT_EQ(copy->asDirectedConnector()->getKind(), row.kind);
            EXPECT_EQ(copy->asDirectedConnector()->isLocal(), row.local);
            EXPECT_TRUE(copy->asDirectedConnector()->getConnectedTo().empty());
            EXPECT_TRUE(copy->asDirectedConnector()->getConnectedFrom().empty());
        } else {
            ASSERT_NE(copy->asPeerConnector(), nullptr);
            EXPECT_FALSE(copy->asPeerConnector()->isGrouped());
            EXPECT_TRUE(copy->asPeerConnector()->getPeers().empty());
        }
        // Has to come last, since asking a peer this forms its group and would spoil the isGrouped
        // check above.
        EXPECT_TRUE(copy->isUnbound()); // (a peer forms its group of one here)
    }
}

TEST(ConnectorClone, CloneOfABoundConnectedSlaveReportsUndefined)
{
    Recorder impl;
    ke::SlaveConnector<int (*)(int)> slave, master;
    slave.bind<&Recorder::twice>(&impl);
    master.connectTo(slave);
    std::unique_ptr<ke::ConnectorBase> copy(slave.clone());
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    // The call operator belongs to the typed class, so the ConnectorBase pointer has to be cast
    // back first. With no binding copied, the int answer is 0.
    EXPECT_EQ((*dynamic_cast<ke::SlaveConnector<int (*)(int)>*>(copy.get()))(3), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "*** Call to undefined behaviour:\n");
    // The original keeps its binding and its connection.
    EXPECT_EQ(master(3), 6);
}

} // namespace
