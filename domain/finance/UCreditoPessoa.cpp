/*
 * Writes, loads and deletes a client's credit movements, and stamps the client's row when the
 * movement is cashback. A save runs the inherited save first, then the movement row, then the
 * stamp. IdMovimento decides between insert and update and is filled from the insert, so saving
 * the same object again updates its row instead of adding another. Updates and deletes are limited
 * to the current company.
 */
#include "domain/finance/UCreditoPessoa.h"

#include "domain/masterdata/UEmpresaAtual.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovGlobals.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/UUsuario.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"

namespace {

using SysUtils::DateOf;
using SysUtils::TimeOf;

}  // namespace

std::unique_ptr<TCreditoPessoa> TCreditoPessoa::Create(uint8_t idTipo) {
    auto credito = Create();
    credito->IdTipo = idTipo;
    return credito;
}

void TCreditoPessoa::Initialize() { Data = SysUtils::Now(); }

bool TCreditoPessoa::Save() {
    bool valido = inherited::Save();
    GravaMovimento();
    AtualizaCashback();
    return valido;
}

// Company and user are written by the insert alone, so an update keeps the user who created the
// row. With no current user the name is stored empty.
void TCreditoPessoa::GravaMovimento() {
    TQueryBuilder& b = Builder();
    const bool novo = IdMovimento == 0;
    if (novo) {
        b.Start(qkInsertReturning, "TRecCreditoMovimento", "IdMovimento");
        b.AddField("Empresa", CodigoEmpresaAtual());
        b.AddField("Usuario", UsuarioAtual ? UsuarioAtual->Nome : std::string());
    } else {
        b.Start(qkUpdate, "TRecCreditoMovimento");
        b.AddWhere("Empresa", CodigoEmpresaAtual());
        b.AddWhere("IdMovimento", IdMovimento);
    }
    b.AddField("IdCliente", IdCliente);
    b.AddField("IdRegistro", IdRegistro);
    b.AddField("IdBaixa", IdBaixa);
    b.AddField("IdPedido", IdPedido);
    b.AddField("IdCtaLancamento", IdCtaLancamento);
    b.AddField("IdRecibo", IdRecibo);
    b.AddField("IdRetorno", IdRetorno);
    // One moment is split over two columns: 45000.75 becomes day 45000 in Data and 0.75, six in
    // the evening, in Hora. LoadFromDataSet adds the two again.
    b.AddField("Data", TDateTime(DateOf(Data)));
    b.AddField("Hora", TDateTime(TimeOf(Data)));
    b.AddField("Valor", Valor);
    b.AddField("IdTipo", int(IdTipo));
    b.AddField("Descricao", SysUtils::Copy(Descricao, 1, 90));
    b.Execute();
    if (novo) {
        IdMovimento = b.GetReturningInteger();
    }
}

void TCreditoPessoa::AtualizaCashback() {
    // Another kind or another record state leaves the client's row untouched. The stamp is the
    // movement's own Data, not the current time, so a back-dated movement writes a back-dated
    // stamp.
    if (IdTipo != ctCashback || (State != rsInserting && State != rsEditing)) {
        return;
    }
    TQueryBuilder& b = Builder();
    b.Start(qkUpdate, "TGerPessoa");
    b.AddField("dhUltCashback", Data);
    b.AddWhere("IdPessoa", IdCliente);
    b.Execute();
}

void TCreditoPessoa::LoadFromDataSet(TMemDataSet& dataSet) {
    IdMovimento = dataSet.FieldByName("IdMovimento").AsInteger();
    IdCliente = dataSet.FieldByName("IdCliente").AsInteger();
    IdRegistro = dataSet.FieldByName("IdRegistro").AsInteger();
    IdBaixa = dataSet.FieldByName("IdBaixa").AsInteger();
    IdPedido = dataSet.FieldByName("IdPedido").AsInteger();
    IdCtaLancamento = dataSet.FieldByName("IdCtaLancamento").AsInteger();
    IdRecibo = dataSet.FieldByName("IdRecibo").AsInteger();
    IdRetorno = dataSet.FieldByName("IdRetorno").AsInteger();
    Descricao = dataSet.FieldByName("Descricao").AsString();
    Valor = dataSet.FieldByName("Valor").AsFloat();
    // Each column gives just its own half, so a stray time in Data or a stray day in Hora cannot
    // shift the sum.
    Data = TDateTime(DateOf(dataSet.FieldByName("Data").AsDateTime()) +
                     TimeOf(dataSet.FieldByName("Hora").AsDateTime()));
    MarkLoaded();
}

void TCreditoPessoa::Delete() {
    TQueryBuilder& b = Builder();
    b.Start(qkDelete, "TRecCreditoMovimento");
    b.AddWhere("Empresa", CodigoEmpresaAtual());
    b.AddWhere("IdMovimento", IdMovimento);
    b.Execute();
}
