#pragma once
// The event the host's main interface publishes once it has started. It
// lives here, below the screens, because the active cash register (finance)
// subscribes to it and a layer reaches only the layers under it. Nothing in
// this program publishes it.

#include "foundation/DovEventBus.h"

class TInterfacePrincipalInicializada : public TEvent {
    DOV_CLASS(TInterfacePrincipalInicializada, TEvent)
};
