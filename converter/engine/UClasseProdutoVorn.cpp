/*
 * Writes a product class as an insert or an update and reads one back into the same fields. Save
 * chooses the statement from State, and both statements share one list of fields. Load runs the
 * query and passes the row to LoadFromDataSet, the virtual method where readers put their own
 * mapping.
 */
#include "converter/engine/UClasseProdutoVorn.h"

#include "foundation/DovExceptions.h"
#include "foundation/DovQueryBuilder.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"

namespace UClasseProdutoVorn {

bool TClasseProduto::Save() {
    TActiveRecord::Save();
    // Only a key drawn here is drawn again on a collision.
    const bool novo = State == rsInserting && IdClasse == 0;
    // novo is fixed before the lambda because the first attempt already sets IdClasse. Were it
    // computed inside, a repeated attempt would take the colliding id for one given by the caller
    // and not draw another.
    DovKeys::ComNovaChave(novo, [&] {
        TQueryBuilder& b = Builder();
        if (State != rsInserting) {
            b.Start(qkUpdate, "TEstClasse");
            b.AddWhere("IdClasse", IdClasse);
        } else {
            // An insert whose IdClasse is already set, for instance by a reader that keeps the
            // source's ids, uses that id and draws none.
            if (novo) {
                IdClasse = NextId("TEstClasse", "IdClasse", 0);
            }
            b.Start(qkInsert, "TEstClasse");
            b.AddField("IdClasse", IdClasse);
            b.AddField("Usuario", Usuario);
        }
        b.AddField("Descricao", Descricao);
        b.AddField("Monitorado", Monitorado);
        b.AddField("Mobile", Mobile);
        b.AddField("Ajuste", Ajuste);
        b.AddField("AjustePercentual", AjustePercentual);
        b.AddField("Desconto", Desconto);
        b.AddField("DescontoPercentual", DescontoPercentual);
        b.AddField("ComissaoEspecial", ComissaoEspecial);
        b.AddField("ComissaoVista", ComissaoVista);
        b.AddField("ComissaoPrazo", ComissaoPrazo);
        b.AddField("MargemLucro", MargemLucro);
        b.AddField("Imagem", Imagem);
        b.AddField("IdsComplementos", IdsComplementos);
        b.Execute();
    });
    return true;
}

void TClasseProduto::Load(int id) {
    // The comparison is with the id in memory: Load(5) on an object holding 5 sends no query and
    // keeps its fields, unsaved changes included.
    if (id == IdClasse) {
        return;
    }
    if (id == 0) {
        Limpa();
        return;
    }
    TSQLQuery& q = Query();
    q.Close();
    q.SQL().SetText("SELECT * FROM TEstClasse WHERE IdClasse = :IdClasse");
    q.ParamByName("IdClasse").SetAsInteger(id);
    q.Open();
    if (q.IsEmpty()) {
        throw DovException("Classe não encontrada !!!");
    }
    LoadFromDataSet(q.DataSet());
}

void TClasseProduto::LoadFromDataSet(TMemDataSet& dataSet) {
    // Flags are stored as text, and only an exact "S" counts as true; "N", "s" or an empty text is
    // false.
    auto sim = [&](const char* coluna) { return dataSet.FieldByName(coluna).AsString() == "S"; };
    IdClasse = dataSet.FieldByName("IdClasse").AsInteger();
    Descricao = dataSet.FieldByName("Descricao").AsString();
    Ajuste = sim("Ajuste");
    AjustePercentual = dataSet.FieldByName("AjustePercentual").AsCurrency();
    Desconto = sim("Desconto");
    DescontoPercentual = dataSet.FieldByName("DescontoPercentual").AsCurrency();
    Usuario = dataSet.FieldByName("Usuario").AsString();
    ComissaoEspecial = sim("ComissaoEspecial");
    ComissaoVista = dataSet.FieldByName("ComissaoVista").AsFloat();
    ComissaoPrazo = dataSet.FieldByName("ComissaoPrazo").AsFloat();
    MargemLucro = dataSet.FieldByName("MargemLucro").AsFloat();
    Imagem = dataSet.FieldByName("Imagem").AsInteger();
    IdsComplementos = dataSet.FieldByName("IdsComplementos").AsString();
    Monitorado = sim("Monitorado");
    Mobile = sim("Mobile");
}

std::string TClasseProduto::ToString() const {
    std::string id = std::to_string(IdClasse);
    // Pads to at least three digits: 7 gives "007", 42 gives "042", and 1234 stays as it is.
    if (id.size() < 3) {
        id.insert(0, 3 - id.size(), '0');
    }
    return id + "-" + Descricao;
}

void TClasseProduto::Limpa() {
    Imagem = -1;
    Mobile = true;
}

}  // namespace UClasseProdutoVorn
