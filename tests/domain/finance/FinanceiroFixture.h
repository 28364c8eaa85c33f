#pragma once
// What the receipt, payment and cash-register tests share: a fresh target
// with the start-up services, a financial record to write into, and the
// rows written read back as texts ("|" between columns, amounts with two
// decimals) so that a case compares whole rows at once.

#include "domain/finance/URegistroFinanceiro.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TestSupport {

class FinanceiroTest : public ::testing::Test {
protected:
    // A new financial record of that kind; its id.
    int NovoRegistro(uint8_t tipo = 1) {
        auto registro = TRegistroFinanceiro::Create(tipo);
        registro->Save();
        return registro->IdRegistro;
    }
    // Each row of sql as its columns joined by "|"; floating and fixed
    // point columns with two decimals.
    std::vector<std::string> Rows(const std::string& sql) {
        TSQLQuery query(&Db.Connection());
        query.SQL().SetText(sql);
        query.Open();
        std::vector<std::string> rows;
        TMemDataSet& data = query.DataSet();
        for (data.First(); !data.Eof(); data.Next()) {
            std::string row;
            for (int i = 0; i < data.FieldCount(); ++i) {
                TField& field = data.Fields(i);
                if (i > 0) {
                    row += "|";
                }
                const TFieldType type = field.DataType();
                if (!field.IsNull() && (type == TFieldType::ftFloat || type == TFieldType::ftCurrency || type == TFieldType::ftBCD)) {
                    std::string valor = SysUtils::FormatFloat("0.00", field.AsFloat());
                    for (char& c : valor) {
                        if (c == ',') {
                            c = '.';  // whatever the process separator
                        }
                    }
                    row += valor;
                } else {
                    row += field.AsString();
                }
            }
            rows.push_back(row);
        }
        return rows;
    }
    std::vector<std::string> Formas(int idRegistro) {
        return Rows("SELECT TipoForma, TipoValor, Valor, Descricao FROM TRegRegistroForma WHERE IdRegistro = " +
                    std::to_string(idRegistro) + " ORDER BY IdRegistroForma");
    }
    std::vector<std::string> Lancamentos(int idRegistro) {
        return Rows(
            "SELECT Tipo, IdConta, IdOperacao, Dinheiro, Cheque, Origem, Complemento FROM TCtaLancamento "
            "WHERE IdRegistro = " +
            std::to_string(idRegistro) + " ORDER BY IdLancamento");
    }

    TargetDatabase Db;
    StartupServices Services;
};

}  // namespace TestSupport
