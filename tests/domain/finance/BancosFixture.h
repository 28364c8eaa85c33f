#pragma once
// The setting of the banking records' tests: a fresh target database,
// company 1 as the current company and "IMPORTACAO" as the acting user,
// with small readers of what the records wrote.

#include "domain/masterdata/UEmpresa.h"
#include "foundation/DovGlobals.h"
#include "foundation/UUsuario.h"
#include "platform/SqlExpr.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class BancosTest : public ::testing::Test {
protected:
    void SetUp() override {
        Empresa = TEmpresa::Localiza(1);
        EmpresaAtual = Empresa.get();
        Usuario = TUsuario::Create("IMPORTACAO");
        Usuario->Save();
        UsuarioAtual = Usuario.get();
    }
    void TearDown() override {
        UsuarioAtual = nullptr;
        EmpresaAtual = nullptr;
    }
    // The first column of the first row as text; "<none>" without a row.
    std::string Text(const std::string& sql) {
        TSQLQuery query(&Db.Connection());
        query.SQL().SetText(sql);
        query.Open();
        return query.IsEmpty() ? std::string("<none>") : query.Fields(0).AsString();
    }
    int Value(const std::string& sql) {
        TSQLQuery query(&Db.Connection());
        query.SQL().SetText(sql);
        query.Open();
        return query.IsEmpty() ? -1 : query.Fields(0).AsInteger();
    }
    bool IsNull(const std::string& sql) {
        TSQLQuery query(&Db.Connection());
        query.SQL().SetText(sql);
        query.Open();
        return !query.IsEmpty() && query.Fields(0).IsNull();
    }
    void Exec(const std::string& sql) { Db.Connection().ExecuteDirect(sql); }

    TestSupport::TargetDatabase Db;
    std::unique_ptr<TEmpresa> Empresa;
    std::unique_ptr<TUsuario> Usuario;
};
