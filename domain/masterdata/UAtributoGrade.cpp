/*
 * Stores grid attributes with their values and guards the name of an attribute that products use.
 * TAtributoGrade::Save checks for a forbidden rename, writes the attribute's row, and then hands
 * its id to each value and saves it. New ids are drawn inside DovKeys::ComNovaChave, for
 * attributes and values alike.
 */
#include "domain/masterdata/UAtributoGrade.h"

#include "domain/masterdata/UEmpresaAtual.h"
#include "foundation/DovExceptions.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovQueryBuilder.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"

// ---------------------------------------------------------------------------
// TAtributoValor

const TRecordSchema<TAtributoValor>& TAtributoValor::Schema() {
    using V = TAtributoValor;
    static const TRecordSchema<V> schema{"TEstAtributoGradeValor",
                                         {Col("IdAtributoValor", &V::IdAtributoValor, Key),
                                          Col("IdAtributo", &V::IdAtributo), Col("Descricao", &V::Descricao)}};
    return schema;
}

bool TAtributoValor::Save() {
    return DovKeys::ComNovaChave(State == rsInserting, [this] { return inherited::Save(); });
}

void TAtributoValor::AssignNewKey() { IdAtributoValor = NextId(GetTableName(), "IdAtributoValor", 0); }

void TAtributoValores::Initialize() {
    inherited::Initialize();
    ItemClass = TAtributoValor::ClassInfo();
}

// ---------------------------------------------------------------------------
// TAtributoGrade

TAtributoGrade::~TAtributoGrade() = default;

const TRecordSchema<TAtributoGrade>& TAtributoGrade::Schema() {
    using A = TAtributoGrade;
    static const TRecordSchema<A> schema{"TEstAtributoGrade",
                                         {Col("IdAtributo", &A::IdAtributo, Key),
                                          Col("IdEmpresa", &A::IdEmpresa, InsertOnly),
                                          Col("Descricao", &A::Descricao), Col("Ativo", &A::Ativo)}};
    return schema;
}

void TAtributoGrade::Initialize() {
    inherited::Initialize();
    Ativo = true;
    IdEmpresa = CodigoEmpresaAtual();
    // Valores and Save use this pointer without testing it, so Initialize must run before either.
    FValores = TAtributoValores::Create();
}

std::string TAtributoGrade::ProdutosVinculados() {
    IQueryPtr query = NewQuery(Connection());
    query->SQL().SetText(
        "SELECT DISTINCT p.IdProduto, p.Descricao FROM TEstProdutoGrade g JOIN TEstProduto p ON p.IdProduto = "
        "g.IdProdutoVariacao WHERE g.IdAtributo = :IdAtributo ORDER BY p.Descricao");
    query->ParamByName("IdAtributo").SetAsInteger(IdAtributo);
    std::string texto;
    if (OpenQuery(query)) {
        for (; !query->Eof(); query->Next()) {
            texto += SysUtils::Format("%d - %s", {query->FieldByName("IdProduto").AsInteger(),
                                                  query->FieldByName("Descricao").AsString()}) +
                     "\r\n";
        }
    }
    // Removes the last line break and leaves an empty text when no product is found, which is what
    // Save and PossuiProdutos test for.
    return SysUtils::Trim(texto);
}

bool TAtributoGrade::Save() {
    // The answer of this step is only passed back at the end; a false does not stop the write.
    bool valido = TActiveRecord::Save();
    if (State != rsInserting && IdAtributo > 0) {
        std::string produtos = ProdutosVinculados();
        if (!produtos.empty()) {
            // Descricao may already hold the new name, so the old one has to come from the table.
            // Both are trimmed and compared without regard to case: "Cor" to "COR" passes, "Cor"
            // to "Cores" throws.
            Variant guardada = SelectValueParams("SELECT Descricao FROM TEstAtributoGrade WHERE IdAtributo = ?",
                                                 {IdAtributo});
            if (!SysUtils::AnsiSameText(SysUtils::Trim(VarToStr(guardada)), SysUtils::Trim(Descricao))) {
                throw DovException(
                    "Não é permitido renomear este atributo porque ele já está vinculado a produtos de grade.\r\n\r\n" +
                    produtos);
            }
        }
    }
    bool inserindo = State == rsInserting;
    DovKeys::ComNovaChave(inserindo, [&] {
        // Drawn inside the callback so that a repeated attempt takes a fresh id rather than the
        // one another writer got first.
        if (inserindo) {
            IdAtributo = NextId(GetTableName(), "IdAtributo", 0);
        }
        DovTableRecord::Write(Builder(), Schema(), inserindo ? qkInsert : qkUpdate, this);
        return true;
    });
    // Comes after the attribute's write because a new attribute has its final IdAtributo only
    // then. Each value inserts or updates according to its own state.
    for (int i = 0; i < FValores->Count(); ++i) {
        TAtributoValor& valor = *FValores->Item(i);
        valor.IdAtributo = IdAtributo;
        valor.Save();
    }
    return valido;
}
