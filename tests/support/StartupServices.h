#pragma once
// The services a record needs as the program's start-up leaves them: the
// parameter registry of company 1 and user 1, company 1 as the current
// company and the acting user "IMPORTACAO". Declared after the test's
// TargetDatabase, so it is made on that database and gone before it.
// Header-only: only tests that link the master data include it.

#include "domain/masterdata/UEmpresa.h"
#include "foundation/DovGlobals.h"
#include "foundation/UParametros.h"
#include "foundation/UUsuario.h"

#include <memory>

namespace TestSupport {

class StartupServices {
public:
    StartupServices()
        : FRegistro(std::make_unique<TParametros>(1, 1)) {
        Parametros = FRegistro.get();
        FEmpresa = TEmpresa::Localiza(1);
        EmpresaAtual = FEmpresa.get();
        FUsuario = TUsuario::Create("IMPORTACAO");
        UsuarioAtual = FUsuario.get();
    }
    ~StartupServices() {
        UsuarioAtual = nullptr;
        EmpresaAtual = nullptr;
        Parametros = nullptr;
    }
    StartupServices(const StartupServices&) = delete;
    StartupServices& operator=(const StartupServices&) = delete;

private:
    std::unique_ptr<TParametros> FRegistro;
    std::unique_ptr<TEmpresa> FEmpresa;
    std::unique_ptr<TUsuario> FUsuario;
};

}  // namespace TestSupport
