/*
 * Stores and reads the delivery address of an order and carries it between orders. TEntrega owns
 * one address object for its whole life and writes it only for delivery kind 1, handing it the
 * order's id first. The address replaces its row by a delete and an insert, with the current
 * company and the order as the key.
 */
#include "domain/orders/UEntrega.h"

#include "domain/masterdata/UEmpresaAtual.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/DovStrUtils.h"
#include "foundation/DovEmitente.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"

const TRecordSchema<TEnderecoEntrega>& TEnderecoEntrega::SchemaGravacao() {
    using E = TEnderecoEntrega;
    static const TRecordSchema<E> schema{
        "TVdaPedidoEndereco",
        {ColFn<E>("Empresa", [](E&) { return CodigoEmpresaAtual(); }, uint32_t(Key)),
         ColFn<E>("IdPedido", [](E& e) { return e.IdPedido; }, uint32_t(Key)),
         ColFn<E>("Tipo", [](E& e) { return e.Tipo; }),
         ColFn<E>("Endereco", [](E& e) { return e.Endereco; }),
         ColFn<E>("Numero", [](E& e) { return e.GetNumero(); }),
         ColFn<E>("Complemento", [](E& e) { return e.Complemento; }),
         ColFn<E>("Bairro", [](E& e) { return e.Bairro; }),
         ColFn<E>("IdCidade", [](E& e) { return e.IdCidade; }),
         ColFn<E>("CEP", [](E& e) { return OnlyNumbers(e.GetCEP()); }),
         ColFn<E>("CaixaPostal", [](E& e) { return e.CaixaPostal; }),
         ColFn<E>("Fone", [](E& e) { return e.Telefone; }),
         ColFn<E>("Celular", [](E& e) { return e.Celular; }),
         ColFn<E>("HomePage", [](E& e) { return e.HomePage; }),
         ColFn<E>("Email", [](E& e) { return e.Email; }),
         ColFn<E>("Observacao", [](E& e) { return e.Observacao; })}};
    return schema;
}

// Validation does not stop the write; its result is only returned. Deleting first leaves one row
// for the order whether or not one was there. No unit of writes is opened here, so the caller has
// to provide one if both steps must hold together.
bool TEnderecoEntrega::Save() {
    bool valido = Validate();
    TQueryBuilder& b = Builder();
    b.Start(qkDelete, "TVdaPedidoEndereco");
    b.AddWhere("Empresa", CodigoEmpresaAtual());
    b.AddWhere("IdPedido", IdPedido);
    b.Execute();
    DovTableRecord::Write(Builder(), SchemaGravacao(), qkInsert, this);
    return valido;
}

void TEnderecoEntrega::Carrega(int32_t idPedido) {
    IdPedido = idPedido;
    TSQLQuery& q = Query();
    q.Close();
    q.SQL().SetText("SELECT * FROM TVdaPedidoEndereco WHERE Empresa = :Empresa AND IdPedido = :IdPedido");
    q.ParamByName("Empresa").SetAsInteger(CodigoEmpresaAtual());
    q.ParamByName("IdPedido").SetAsInteger(idPedido);
    if (!OpenDataSet(q)) {
        // Clearing would lose the kind set on the object, so it is carried over when the order has
        // no address row.
        const uint8_t tipo = Tipo;
        Limpa();
        Tipo = tipo;
        return;
    }
    LoadFromDataSet(q.DataSet());
    // Tipo belongs to this class, so it is read here beside the address columns.
    Tipo = uint8_t(q.FieldByName("Tipo").AsInteger());
}

void TEnderecoEntrega::AssignTo(TActiveRecord& dest) const {
    inherited::AssignTo(dest);
    if (auto* outro = dynamic_cast<TEnderecoEntrega*>(&dest)) {
        outro->IdPedido = IdPedido;
        outro->Tipo = Tipo;
    }
}

TEntrega::TEntrega() : FEndereco(TEnderecoEntrega::Create()) {}

TEntrega::~TEntrega() = default;

// For another kind nothing is written or deleted, so a row saved earlier for the order stays.
void TEntrega::Grava(int32_t idPedido) {
    if (TipoEntrega != 1) {
        return;
    }
    FEndereco->IdPedido = idPedido;
    FEndereco->Save();
}

void TEntrega::CarregaEndereco(int32_t idPedido) { FEndereco->Carrega(idPedido); }

// The address is copied into the object already owned, so references from Endereco() stay good.
void TEntrega::Copia(const TEntrega& origem) {
    TipoEntrega = origem.TipoEntrega;
    PrevisaoEntrega = origem.PrevisaoEntrega;
    FEndereco->Assign(*origem.FEndereco);
}
