#pragma once
// The observers of one ActivationFlag: four inline slots, further ones on
// the heap; observers may be added and removed while the list is walked.

#include "framework/fixed_vector.h"
#include "framework/trace/activation_flag_observer.h"

class ActivationFlagObserverList : public ke::FixedVector<ActivationFlagObserver*, 4> {
};
