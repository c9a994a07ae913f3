// The checkpoint add-on of a Nerio instance: a client saves the instance's
// state into a directory or restores it from one. The add-on carries the
// directory name to the component's delegates unchanged; what the
// component may name there is the component's to decide.
#pragma once

#include "nerio/addons/state_delegates.h"

namespace nerio {
namespace r0main {

class NerioInstance;
class NerioReceivedRequest;

class NerioInstanceCheckpoint {
public:
    // Attaches at once when instance is not null.
    explicit NerioInstanceCheckpoint(NerioInstance* instance);
    virtual ~NerioInstanceCheckpoint();
    NerioInstanceCheckpoint(const NerioInstanceCheckpoint&) = delete;
    NerioInstanceCheckpoint& operator=(const NerioInstanceCheckpoint&) = delete;

    // Once only: a second attach raises NerioInternalError and registers nothing.
    void attachTo(NerioInstance* instance);
    NerioInstance* getInstance() const { return instance; }

    void setCheckpointSaveDelegate(const CheckpointSaveDelegate& delegate) { saveDelegate = delegate; }
    void setCheckpointRestoreDelegate(const CheckpointRestoreDelegate& delegate) { restoreDelegate = delegate; }

private:
    void checkpoint_save(NerioReceivedRequest& request);
    void checkpoint_restore(NerioReceivedRequest& request);

    NerioInstance* instance = nullptr;
    CheckpointSaveDelegate saveDelegate;
    CheckpointRestoreDelegate restoreDelegate;
};

} // namespace r0main
} // namespace nerio
