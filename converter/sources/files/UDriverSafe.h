#pragma once
// The Safe System: clients, open receivables, suppliers, product classes,
// brands and products out of its Firebird database file "SAFE.fdb". Its
// driver class bears the name of the Fire Sistemas driver's (the chooser
// shows "Veredor - Fire" for either), so it lives in a namespace of its own.

#include "converter/engine/UDriver.h"

#include <memory>

class TSourceConnection;

namespace UDriverSafe {

class TDriverFire : public TDriver {
public:
    TDriverFire();
    ~TDriverFire() override;

    // Asks for the database file, opens it as a Firebird source with the
    // source credentials and offers its imports.
    void Inicializar() override;

    // The file question's filter: the file's name, without a description.
    static const char* const Filtro;
    // The source queries, in button order. The brands come before the
    // products, which find theirs by description.
    static const char* const SQLClientes;
    static const char* const SQLReceber;
    static const char* const SQLFornecedores;
    static const char* const SQLClasses;
    static const char* const SQLMarcas;
    static const char* const SQLProdutos;

private:
    std::unique_ptr<TSourceConnection> FConexao;
};

}  // namespace UDriverSafe
