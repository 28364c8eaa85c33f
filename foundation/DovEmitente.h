#pragma once
// What the rest of the program sees of a document emitter and of a company.
// The master-data model's company record implements both; the address
// interface is the master-data model's too.
//
// The interfaces own nothing and are never deleted through: whoever made the
// object frees it.

#include <cstdint>
#include <string>
#include <vector>

class IEndereco;

class IEmitente {
public:
    virtual std::string GetRazaoSocial() = 0;
    virtual std::string GetNomeFantasia() = 0;
    virtual std::string GetPessoa() = 0;  // "J", "F" or "E"
    virtual std::string GetCPFCNPJ() = 0;
    virtual std::string GetRGIE() = 0;
    virtual std::string GetIMunicipal() = 0;
    virtual std::string GetCNAE() = 0;
    // Tax regime: 0 Simples Nacional, 1 Excesso de Receita, 2 Regime Normal,
    // 3 MEI (stored as the texts "1" to "4").
    virtual uint8_t GetCRT() = 0;
    virtual IEndereco* GetEndereco() = 0;

protected:
    ~IEmitente() = default;
};

class IEmpresa : public IEmitente {
public:
    // The value of the Empresa key column of every multi-company table; a
    // new company draws its code on first call.
    virtual int32_t GetCodigo() = 0;
    virtual uint8_t GetTipo() = 0;
    virtual bool GetCreditoOutorgado() = 0;
    virtual std::vector<std::string> GetSegmentosMercadoria() = 0;  // a copy

protected:
    ~IEmpresa() = default;
};
