#pragma once
// The setting of the banking records' tests: a fresh target database,
// company 1 as the current company and "IMPORTACAO" as the acting user,
// with small readers of what the records wrote.

#include "domain/finance/UCentroCustoPredefinido.h"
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

    // Cost centres 10 and 11 of the current company, for predefined splits.
    void CentrosDeCusto() {
        Exec("INSERT INTO TCCUCENTROCUSTO (EMPRESA, IDCENTROCUSTO, DESCRICAO, ATIVO) VALUES (1, 10, 'FROTA', 'S')");
        Exec("INSERT INTO TCCUCENTROCUSTO (EMPRESA, IDCENTROCUSTO, DESCRICAO, ATIVO) VALUES (1, 11, 'OBRAS', 'S')");
    }
    // A share of a split: the cost centre, the chart entry, the percentage.
    static std::unique_ptr<TCustoPreDefinido> Parte(int idCentroCusto, int idPlanoConta, double percentual) {
        auto parte = TCustoPreDefinido::Create();
        parte->CentroCusto().Load(idCentroCusto);
        parte->IdPlanoConta = idPlanoConta;
        parte->Percentual = percentual;
        return parte;
    }
    // The shares an owner's rows hold, as "centre:chart:percentage" in
    // centre order.
    std::string Partes(const std::string& coluna, int idDono) {
        TSQLQuery query(&Db.Connection());
        query.SQL().SetText("SELECT IdCentroCusto, COALESCE(IdPlanoConta, 0), Percentual FROM TCCUPredefinido WHERE Empresa = 1 "
                            "AND " + coluna + " = :Id ORDER BY IdCentroCusto, IdPlanoConta");
        query.ParamByName("Id").SetAsInteger(idDono);
        query.Open();
        std::string texto;
        for (; !query.Eof(); query.Next()) {
            texto += (texto.empty() ? "" : " ") + query.Fields(0).AsString() + ":" + query.Fields(1).AsString() +
                     ":" + std::to_string(int(query.Fields(2).AsFloat()));
        }
        return texto;
    }

    TestSupport::TargetDatabase Db;
    std::unique_ptr<TEmpresa> Empresa;
    std::unique_ptr<TUsuario> Usuario;
};
